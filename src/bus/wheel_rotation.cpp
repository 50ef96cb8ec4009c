#include "bus/wheel_rotation.h"

#include "platform/scene/engine.h"

namespace game {

void WheelRotation::wheelrotate() {
  // Exactly the route list's frozen time; any other scale (even the pause menu's) spins on.
  if (time().timeScale() == kFrozenTimeScale) return;
  // Every wheel of every vehicle turns each frame: the step's rotation is made once.
  static const glm::quat step = eng::Transform::quatFromEuler({kStepDegrees, 0.f, 0.f});
  eng::Transform& t = transform();
  t.setLocalRotation(t.localRotation() * step);
}

}  // namespace game
