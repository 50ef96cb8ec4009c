#pragma once
// Something the UI draws: a colour and whether it catches taps (a raycast target on top of a
// button hides the button beneath it from the pointer).
#include "platform/render/color.h"
#include "platform/ui/ui_component.h"

namespace eng {

class Graphic : public UiComponent {
 public:
  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

 protected:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace eng
