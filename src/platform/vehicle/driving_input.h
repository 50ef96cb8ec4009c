#pragma once
// Feeds the on-screen driving controls from the engine's input each frame: keyboard and pad
// (through the input service's keys and axes), the HUD's held pedal and steering buttons, and
// the device tilt. The person's hands end here; DrivingControls turns them into VehicleControls.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace eng {

class Button;
class DrivingControls;

class DrivingInput : public ComponentOf<DrivingInput> {
 public:
  /// The controls fed; empty: the DrivingControls on this object.
  Handle<DrivingControls> controls;
  /// On-screen buttons held by a finger or the mouse (any may be empty).
  Handle<Button> throttleButton, brakeButton, leftButton, rightButton;

  /// Before the controls read their inputs in the same frame.
  int executionOrder() const override { return -5; }
  void update() override;
  void remapAfterClone(const CloneMap& map) override;

  /// True once the player has pressed anything that drives (the key help line hides then).
  bool hasDriven() const { return hasDriven_; }

 private:
  bool hasDriven_ = false;
};

}  // namespace eng
