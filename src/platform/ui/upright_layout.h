#pragma once
// A second layout for an upright screen (a phone held upright: the canvas taller than wide).
// The object takes `upright` while the screen is upright and its own layout otherwise; UiScreen
// swaps them the moment the screen turns, and an object made on an already upright screen
// starts upright.
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_component.h"

namespace eng {

class UprightLayout : public ComponentOf<UprightLayout, UiComponent> {
 public:
  UprightLayout() = default;
  /// `wide`: the layout on a wide screen (the object's own); `upright`: the one for upright.
  UprightLayout(const RectLayout& wide, const RectLayout& upright) : wide_(wide), upright_(upright) {}

  void awake() override;
  /// Puts the layout for the screen's shape in place (nothing when it already is).
  void fit(bool uprightScreen);

 private:
  RectLayout wide_;
  RectLayout upright_;
  bool applied_ = false;
  bool uprightNow_ = false;
};

/// True for a canvas taller than it is wide.
bool isUpright(const Rect& canvas);

/// Gives `object` (which has a RectTransform) `upright` for upright screens; returns it.
SceneObject& uprightLayout(SceneObject& object, const RectLayout& upright);

}  // namespace eng
