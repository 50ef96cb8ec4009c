/*
 * Turns a window size and safe-area insets into the scale, canvas and safe rectangle that layout
 * measures from. A new screen and a new match weight both have their input cleaned, stop if
 * nothing changed and otherwise go through relayout(). The lookups at the end fall back to the
 * reference screen.
 */
#include "platform/ui/ui_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/upright_layout.h"

namespace eng {

namespace {

// NaN and infinity become 0. With the cap, opposite insets leave at least half the side: 400 on a
// 1000-pixel side becomes 250.
float clampedInset(float inset, int side) {
  if (!std::isfinite(inset)) return 0.f;
  return std::clamp(inset, 0.f, 0.25f * static_cast<float>(std::max(side, 0)));
}

Screen sane(const Screen& s) {
  Screen out = s;
  out.width = std::max(s.width, 1);
  out.height = std::max(s.height, 1);
  out.safeArea = {clampedInset(s.safeArea.left, out.width), clampedInset(s.safeArea.top, out.height),
                  clampedInset(s.safeArea.right, out.width), clampedInset(s.safeArea.bottom, out.height)};
  return out;
}

}  // namespace

void UiScreen::apply(const Screen& screen) {
  const Screen s = sane(screen);
  if (s == screen_) return;
  relayout(s, match_);
}

void UiScreen::setMatchWidthOrHeight(float match) {
  const float m = std::clamp(match, 0.f, 1.f);
  if (m == match_) return;
  relayout(screen_, m);
}

void UiScreen::relayout(const Screen& screen, float match) {
  // The new values are set inside the callback so that anchored positions can be read against the
  // old canvas first.
  keepAnchoredPositions(engine_.scene(), [&] {
    screen_ = screen;
    match_ = match;
    scale_ = UiScale::forWindow(screen.width, screen.height, match);
    const SafeInsets& in = screen.safeArea;
    const float k = 1.f / scale_.scale;
    // At scale 2 a left inset of 100 window pixels puts the safe edge at x = 50.
    safe_ = Rect::fromMinMax({in.left * k, in.bottom * k},
                             {scale_.canvasSize.x - in.right * k, scale_.canvasSize.y - in.top * k});
  });
  // Items with a layout of their own for upright screens take it, or leave it, as it turns.
  const bool upright = isUpright(canvasRect());
  for (UprightLayout* u : engine_.scene().findObjectsOfType<UprightLayout>(true)) u->fit(upright);
}

Rect canvasRectOf(const Engine& engine) {
  const UiScreen* s = engine.findService<UiScreen>();
  return s ? s->canvasRect() : Rect{0.f, 0.f, kReferenceWidth, kReferenceHeight};
}

Rect safeRectOf(const Engine& engine) {
  const UiScreen* s = engine.findService<UiScreen>();
  return s ? s->safeRect() : Rect{0.f, 0.f, kReferenceWidth, kReferenceHeight};
}

}  // namespace eng
