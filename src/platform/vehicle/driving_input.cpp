/*
 * Merges keys, axes and on-screen buttons into one set of pedal and steering values, the strongest
 * source winning, and hands them to a DrivingControls. The values are written on every update,
 * zeros included, so letting go releases a pedal. Without an input service the on-screen buttons
 * still work and the tilt keeps its last value.
 */
#include "platform/vehicle/driving_input.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/vehicle/driving_controls.h"

namespace eng {

namespace {
bool held(const Handle<Button>& b) { return b && b->isActiveAndEnabled() && b->isPressed(); }
}  // namespace

void DrivingInput::update() {
  DrivingControls* target = controls ? controls.get() : object().getComponent<DrivingControls>();
  const Input* input = engine().findService<Input>();
  if (!target) return;
  const float vertical = input ? input->getAxis(kAxisVertical) : 0.f;
  const float horizontal = input ? input->getAxis(kAxisHorizontal) : 0.f;
  const bool brakeKey = input && input->getKey(Key::Space);
  const float throttle = std::max(held(throttleButton) ? 1.f : 0.f, std::max(vertical, 0.f));
  // The negative half of the vertical axis is the brake: -0.6 gives brake 0.6 and leaves the
  // throttle to its button.
  const float brake = std::max({held(brakeButton) ? 1.f : 0.f, brakeKey ? 1.f : 0.f, std::max(-vertical, 0.f)});
  // Past half deflection the axis counts as a held button, so its exact amount does not scale the
  // steering.
  const bool left = held(leftButton) || horizontal < -0.5f;
  const bool right = held(rightButton) || horizontal > 0.5f;
  target->setThrottle(throttle);
  target->setBrake(brake);
  target->setSteerButtons(left, right);
  // A phone held in landscape tilts about its long axis; the shell stands in keys for it.
  if (input) target->setTilt(input->acceleration().x);
  // Tilt alone does not count as driving.
  if (throttle > 0.f || brake > 0.f || left || right) hasDriven_ = true;
}

void DrivingInput::remapAfterClone(const CloneMap& map) {
  controls = map.remap(controls);
  throttleButton = map.remap(throttleButton);
  brakeButton = map.remap(brakeButton);
  leftButton = map.remap(leftButton);
  rightButton = map.remap(rightButton);
}

}  // namespace eng
