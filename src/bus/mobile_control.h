#pragma once
// Steering-scheme switch of the on-screen driving controls. The choice is stored under
// "Controller" (0 buttons, 1 tilt, 2 steering wheel); the vehicle kit's controls read it each
// time they are enabled. The horn button makes room for the steering wheel.
#include <cstdint>

#include "platform/scene/engine.h"

namespace game {

class MobileControl : public eng::ComponentOf<MobileControl> {
 public:
  static constexpr std::int32_t kButtons = 0;
  static constexpr std::int32_t kTilt = 1;
  static constexpr std::int32_t kSteeringWheel = 2;

  /// The on-screen horn button.
  eng::Handle<eng::SceneObject> hornButton;

  /// Bound to the three scheme buttons (0, 1, 2); any other value changes nothing.
  void ChangeController(std::int32_t index);

  void start() override;
};

}  // namespace game
