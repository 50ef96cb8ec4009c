/*
 * Hides the help once the inputs report driving or the bus itself moves, and swaps its words to
 * suit the device in use; nothing here shows it again.
 */
#include "hud/key_help.h"

#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_input.h"
#include "platform/vehicle/player_tag.h"

namespace game {

void KeyHelp::update() {
  const eng::DrivingInput* in = input.get();
  if (help && help->activeSelf() && ((in && in->hasDriven()) || busUnderWay())) help->setActive(false);
  const eng::Input* device = engine().findService<eng::Input>();
  if (text && device) {
    const char* words = device->touchInUse() ? kTouch : kKeys;
    if (text->text() != words) text->setText(words);
  }
}

// Looks the bus up by tag again when the held one is gone, inactive or no longer tagged; no bus
// counts as standing.
bool KeyHelp::busUnderWay() {
  eng::SceneObject* bus = bus_.get();
  if (!bus || !bus->activeInHierarchy() || !bus->compareTag(eng::kPlayerTag)) {
    bus = scene().findWithTag(eng::kPlayerTag);
    bus_ = bus;
  }
  const auto* body = bus ? bus->getComponent<eng::Rigidbody>() : nullptr;
  return body && body->speed() > kUnderWay;
}

}  // namespace game
