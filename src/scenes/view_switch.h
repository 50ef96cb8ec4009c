#pragma once
// Switches the driving view between the chase camera and the driver's seat: the C key and the
// HUD's view button.
#include "platform/scene/engine.h"

namespace eng {
class FollowCamera;
}

namespace content {

class ViewSwitch : public eng::ComponentOf<ViewSwitch> {
 public:
  eng::Handle<eng::FollowCamera> rig;

  /// Bound to the HUD's view button.
  void OnClickView();
  void update() override;
  const eng::CallTable& callTable() const override;
};

}  // namespace content
