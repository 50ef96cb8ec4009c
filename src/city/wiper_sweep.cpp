/*
 * Swings every child pivot along a cosine: 0 degrees at phase 0, sweepDegrees at half the period,
 * slowing at both ends.
 */
#include "city/wiper_sweep.h"

#include <cmath>

#include "platform/scene/scene_object.h"

namespace game {

void WiperSweep::update() {
  if (period <= 0.f) return;
  phase_ = std::fmod(phase_ + time().deltaTime(), period);
  const float angle = sweepDegrees * 0.5f * (1.f - std::cos(phase_ / period * 6.2831853f));
  for (eng::Transform* pivot : transform().children()) pivot->setLocalEulerAngles({0.f, 0.f, angle});
}

}  // namespace game
