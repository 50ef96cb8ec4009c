#pragma once
// Fits the 1280 x 720 reference UI into a window: one uniform scale, centred, with bars on the
// longer side when the window's proportions differ. Window pixels have their origin at the
// top-left and y down; reference pixels at the bottom-left and y up.
#include <glm/glm.hpp>

#include "platform/render/rect.h"

namespace eng {

struct UiScale {
  /// Window pixels per reference pixel.
  float scale = 1.f;
  /// Window pixel of the reference screen's top-left corner.
  glm::vec2 offset{0.f, 0.f};

  static UiScale forWindow(int width, int height);

  Rect toWindow(const Rect& reference) const;
  glm::vec2 toWindow(glm::vec2 referencePoint) const;
  glm::vec2 toReference(glm::vec2 windowPoint) const;
};

}  // namespace eng
