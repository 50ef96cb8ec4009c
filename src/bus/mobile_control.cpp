#include "bus/mobile_control.h"

#include "state/save_keys.h"

namespace game {

namespace {

}  // namespace

void MobileControl::start() {
  const std::int32_t scheme = store().read(keys::Controller);
  if (scheme == kButtons || scheme == kTilt) {
    eng::setActiveIfAlive(hornButton, true);
  } else if (scheme == kSteeringWheel) {
    eng::setActiveIfAlive(hornButton, false);
  }
  // Any other stored value leaves the button as the scene has it.
}

void MobileControl::ChangeController(std::int32_t index) {
  if (index == kSteeringWheel) {
    store().write(keys::Controller, kSteeringWheel);
    eng::setActiveIfAlive(hornButton, false);
  } else if (index == kButtons || index == kTilt) {
    store().write(keys::Controller, index);
    eng::setActiveIfAlive(hornButton, true);
  }
}

}  // namespace game
