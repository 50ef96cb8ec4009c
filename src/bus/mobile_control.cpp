/*
 * Shows the horn button for the buttons and tilt schemes and hides it for the steering wheel, both
 * from the stored choice at start and when a new choice is saved.
 */
#include "bus/mobile_control.h"

#include "state/save_keys.h"

namespace game {

namespace {

void showHorn(const eng::Handle<eng::SceneObject>& horn, bool shown) {
  if (horn) horn->setActive(shown);
}

}  // namespace

void MobileControl::start() {
  const std::int32_t scheme = store().read(keys::Controller);
  if (scheme == kButtons || scheme == kTilt) {
    showHorn(hornButton, true);
  } else if (scheme == kSteeringWheel) {
    showHorn(hornButton, false);
  }
  // Any other stored value leaves the button as the scene has it.
}

void MobileControl::ChangeController(std::int32_t index) {
  // Only the three known schemes reach the store, so an unknown index leaves both the saved choice
  // and the horn untouched.
  if (index == kSteeringWheel) {
    store().write(keys::Controller, kSteeringWheel);
    showHorn(hornButton, false);
  } else if (index == kButtons || index == kTilt) {
    store().write(keys::Controller, index);
    showHorn(hornButton, true);
  }
}

}  // namespace game
