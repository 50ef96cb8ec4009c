/*
 * Works out the UI scale for a window and converts points and rectangles between window and
 * reference pixels.
 */
#include "platform/ui/ui_scale.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace eng {

UiScale UiScale::forWindow(int width, int height, float match) {
  // Sides below 1 become 1, which keeps the logarithms finite and the scale above zero.
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  const float m = std::clamp(match, 0.f, 1.f);
  UiScale s;
  s.scale = std::exp((1.f - m) * std::log(w / kReferenceWidth) + m * std::log(h / kReferenceHeight));
  // A 2560 x 720 window at match 0.5 gives scale 1.414 and a canvas of about 1810 x 509.
  s.canvasSize = {w / s.scale, h / s.scale};
  return s;
}

glm::vec2 UiScale::toWindow(glm::vec2 p) const { return {p.x * scale, (canvasSize.y - p.y) * scale}; }

Rect UiScale::toWindow(const Rect& r) const {
  const glm::vec2 topLeft = toWindow(glm::vec2(r.x, r.y + r.height));
  return {topLeft.x, topLeft.y, r.width * scale, r.height * scale};
}

glm::vec2 UiScale::toReference(glm::vec2 w) const { return {w.x / scale, canvasSize.y - w.y / scale}; }

}  // namespace eng
