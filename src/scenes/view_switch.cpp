#include "scenes/view_switch.h"

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/vehicle/follow_camera.h"

namespace content {

void ViewSwitch::OnClickView() {
  if (eng::FollowCamera* r = rig.get()) r->toggleView();
}

void ViewSwitch::update() {
  const auto* input = engine().findService<eng::Input>();
  if (input && input->getKeyDown(eng::Key::C)) OnClickView();
  const eng::Button* side = lookRightButton.get();
  const bool right = (input && input->getKey(eng::Key::R)) || (side && side->isActiveAndEnabled() && side->isPressed());
  if (eng::FollowCamera* r = rig.get()) r->lookRight = right;
}

const eng::CallTable& ViewSwitch::callTable() const {
  static const auto table = eng::makeCallTable<ViewSwitch>({{"OnClickView", &ViewSwitch::OnClickView}});
  return table;
}

}  // namespace content
