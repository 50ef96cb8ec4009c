#include "bus/wheel_rotation.h"

#include "platform/scene/engine.h"

namespace game {

void WheelRotation::wheelrotate() {
  // Exactly the route list's frozen time; any other scale (even the pause menu's) spins on.
  if (time().timeScale() == kFrozenTimeScale) return;
  transform().rotate({kStepDegrees, 0.f, 0.f});
}

}  // namespace game
