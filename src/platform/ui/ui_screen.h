#pragma once
// The screen the UI trees are laid out on. Each frame it reads the engine's Screen (the window
// in pixels and its safe-area insets); when that changed, every UI tree of the current scene is
// laid out again at once, each object keeping its anchored position, so a resized window, a
// rotated device or new insets move the corner items to their corners the same frame.
//
// Root UI objects fill the canvas: the whole window in reference pixels (see UiScale). Items
// anchored to a point along an axis measure from the part of their parent inside the safe area;
// items stretched along an axis span their parent whole, so backgrounds and bars reach the
// screen's edges while the controls on them stay clear of notches and rounded corners. Items
// with an UprightLayout swap layouts when the screen turns between wide and upright.
#include "platform/render/rect.h"
#include "platform/render/screen.h"
#include "platform/scene/engine_system.h"
#include "platform/ui/ui_scale.h"

namespace eng {

class UiScreen final : public EngineSystem {
 public:
  explicit UiScreen(Engine& engine) : engine_(engine) {}

  void beginFrame(Engine& engine) override { apply(screenOf(engine)); }
  /// Lays the current scene's UI out for `screen` now (nothing happens when it is unchanged).
  /// Insets are clamped to 0..a quarter of the screen's side, so a bad setting never hides the
  /// controls.
  void apply(const Screen& screen);
  /// 0 = match the reference width, 1 = the reference height; lays the UI out again.
  void setMatchWidthOrHeight(float match);
  float matchWidthOrHeight() const { return match_; }

  const Screen& screen() const { return screen_; }
  const UiScale& scale() const { return scale_; }
  /// The whole window, reference pixels.
  Rect canvasRect() const { return {0.f, 0.f, scale_.canvasSize.x, scale_.canvasSize.y}; }
  /// The part of the window inside the safe-area insets, reference pixels.
  Rect safeRect() const { return safe_; }

 private:
  void relayout(const Screen& screen, float match);

  Engine& engine_;
  Screen screen_;
  float match_ = kDefaultMatchWidthOrHeight;
  UiScale scale_;
  Rect safe_{0.f, 0.f, 1280.f, 720.f};
};

/// The canvas of `engine`'s UI (reference pixels): the UiScreen's, or the 1280 x 720 reference
/// screen when there is none.
Rect canvasRectOf(const Engine& engine);
/// The safe part of that canvas.
Rect safeRectOf(const Engine& engine);

}  // namespace eng
