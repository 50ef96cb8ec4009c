#include "hud/key_help.h"

#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_input.h"

namespace game {

void KeyHelp::update() {
  const eng::DrivingInput* in = input.get();
  if (help && in && in->hasDriven() && help->activeSelf()) help->setActive(false);
  const eng::Input* device = engine().findService<eng::Input>();
  if (text && device) {
    const char* words = device->touchInUse() ? kTouch : kKeys;
    if (text->text() != words) text->setText(words);
  }
}

}  // namespace game
