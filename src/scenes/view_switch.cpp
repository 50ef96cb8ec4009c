/*
 * Polls the C key on update and routes it through the handler the call table exposes by name.
 */
#include "scenes/view_switch.h"

#include "platform/input/input.h"
#include "platform/vehicle/follow_camera.h"

namespace content {

void ViewSwitch::OnClickView() {
  // Does nothing while the handle yields null.
  if (eng::FollowCamera* r = rig.get()) r->toggleView();
}

void ViewSwitch::update() {
  const auto* input = engine().findService<eng::Input>();
  if (input && input->getKeyDown(eng::Key::C)) OnClickView();
}

const eng::CallTable& ViewSwitch::callTable() const {
  // Static, so the returned reference outlives the call.
  static const auto table = eng::makeCallTable<ViewSwitch>({{"OnClickView", &ViewSwitch::OnClickView}});
  return table;
}

}  // namespace content
