#pragma once
// Spins a traffic vehicle's wheel: a fixed 20 degrees about its own x axis every frame while
// enabled (not per second), except while time is frozen for the route list.
#include "platform/scene/component.h"

namespace game {

class WheelRotation : public eng::ComponentOf<WheelRotation> {
 public:
  static constexpr float kStepDegrees = 20.f;
  /// The time scale of the route list, at which wheels stand still.
  static constexpr float kFrozenTimeScale = 0.000001f;

  /// One turning step.
  void wheelrotate();
  void update() override { wheelrotate(); }
};

}  // namespace game
