/*
 * Works out which part of an image is drawn; a filled one cuts its rectangle and texture
 * coordinates by the same fraction, so the sprite is cropped, not squeezed.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace eng {

// NaN is tested first because clamp would let it through.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

Image::Region Image::visibleRegion(const Rect& full) const {
  if (type_ != ImageType::Filled) return {full, {0.f, 0.f, 1.f, 1.f}};
  const float f = fillAmount_;
  const bool fromStart = fillOrigin_ == FillOrigin::LeftOrBottom;
  if (fillMethod_ == FillMethod::Horizontal) {
    const float w = full.width * f;
    // At x 10, width 200, a quarter filled from the right gives x 160, width 50.
    const float x = fromStart ? full.x : full.x + full.width - w;
    return {{x, full.y, w, full.height}, {fromStart ? 0.f : 1.f - f, 0.f, f, 1.f}};
  }
  const float h = full.height * f;
  const float y = fromStart ? full.y : full.y + full.height - h;
  return {{full.x, y, full.width, h}, {0.f, fromStart ? 0.f : 1.f - f, 1.f, f}};
}

}  // namespace eng
