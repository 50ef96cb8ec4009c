#pragma once
// Fits the UI to a window the way mobile game screens do: one uniform scale that matches the
// window's width or height to the 1280 x 720 reference by a set weight, and a canvas that then
// fills the whole window (no bars). A wide phone gets a wider canvas, a 4:3 tablet a taller one;
// items anchored to an edge or a corner follow it there.
//
// The scale blends the width's and the height's ratios in log space:
//   scale = (window width / 1280)^(1 - match) * (window height / 720)^match
// so match 0 keeps the reference width, 1 the reference height, 0.5 splits the difference and
// text grows on a wide phone and shrinks less on a tablet than under either extreme.
//
// Window pixels have their origin at the top-left and y down; reference pixels at the
// bottom-left and y up.
#include <glm/glm.hpp>

#include "platform/render/rect.h"

namespace eng {

/// Width (0) to height (1): how the game's canvases follow the window.
inline constexpr float kDefaultMatchWidthOrHeight = 0.5f;

struct UiScale {
  /// Window pixels per reference pixel.
  float scale = 1.f;
  /// The whole window in reference pixels.
  glm::vec2 canvasSize{1280.f, 720.f};

  /// `match`: 0 = match the width, 1 = the height (clamped to 0..1).
  static UiScale forWindow(int width, int height, float match = kDefaultMatchWidthOrHeight);

  Rect toWindow(const Rect& reference) const;
  glm::vec2 toWindow(glm::vec2 referencePoint) const;
  glm::vec2 toReference(glm::vec2 windowPoint) const;
};

}  // namespace eng
