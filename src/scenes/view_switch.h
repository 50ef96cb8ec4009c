#pragma once
// Switches the driving view between the chase camera and the driver's seat: the C key and the
// HUD's view button. Holding R or the HUD's right-side button looks at the kerb side.
#include "platform/scene/engine.h"

namespace eng {
class Button;
class FollowCamera;
}

namespace content {

class ViewSwitch : public eng::ComponentOf<ViewSwitch> {
 public:
  eng::Handle<eng::FollowCamera> rig;
  /// Held down: the view looks to the right side.
  eng::Handle<eng::Button> lookRightButton;

  /// Bound to the HUD's view button.
  void OnClickView();
  void update() override;
  const eng::CallTable& callTable() const override;
};

}  // namespace content
