#include "platform/ui/ui_scale.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace eng {

UiScale UiScale::forWindow(int width, int height) {
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  UiScale s;
  s.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
  s.offset = {(w - kReferenceWidth * s.scale) * 0.5f, (h - kReferenceHeight * s.scale) * 0.5f};
  return s;
}

glm::vec2 UiScale::toWindow(glm::vec2 p) const {
  return {offset.x + p.x * scale, offset.y + (kReferenceHeight - p.y) * scale};
}

Rect UiScale::toWindow(const Rect& r) const {
  const glm::vec2 topLeft = toWindow(glm::vec2(r.x, r.y + r.height));
  return {topLeft.x, topLeft.y, r.width * scale, r.height * scale};
}

glm::vec2 UiScale::toReference(glm::vec2 w) const {
  return {(w.x - offset.x) / scale, kReferenceHeight - (w.y - offset.y) / scale};
}

}  // namespace eng
