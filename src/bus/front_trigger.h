#pragma once
// A traffic vehicle's look-out: while the bus or another traffic vehicle stays in the
// trigger volume in front of it, the vehicle stands (path paused, body kinematic, wheels still);
// 0.5 s after the way clears it drives on. It also keeps the vehicle level.
//
// The vehicle: an object tagged "Traffic" with a Rigidbody, its body's BoxCollider, a
// PathFollower and this; the look-out volume is a trigger BoxCollider on an untagged child
// object ahead of it (its contacts reach this component through the body). On the vehicle's own
// object the volume would carry the "Traffic" tag, and a car whose tail is in the volume of the
// car behind would stop as well: both would wait for ever.
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class Collider;
class SceneObject;
}

namespace game {

/// Stands a traffic vehicle (path paused, body kinematic, wheels still) or sets it going again.
/// Everything that stops traffic goes through this.
void holdVehicle(eng::SceneObject& vehicle, bool hold);

class FrontTrigger : public eng::ComponentOf<FrontTrigger> {
 public:
  static constexpr std::string_view kTrafficTag = "Traffic";
  static constexpr float kResumeDelay = 0.5f;

  /// Resume countdown, seconds of game time; -1 while idle.
  float delay = -1.f;
  /// Rotation angles (degrees) at scene start; x and z are held, y follows the path.
  glm::vec3 initRotation{0.f};

  void start() override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
  void update() override;
  void lateUpdate() override;

 private:
  static bool blocks(const eng::Collider& other);
  bool counting_ = false;  // the countdown is running
  // Pose stamp and held angles of the last levelling; 0 before the first.
  std::uint64_t levelledStamp_ = 0;
  glm::vec2 levelledTilt_{0.f};
};

}  // namespace game
