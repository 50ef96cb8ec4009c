/*
 * Scales the turn by frame time, so speed doesn't depend on frame rate.
 */
#include "frontend/turntable.h"

namespace game {

void Turntable::update() {
  transform().rotate({0.f, degreesPerSecond * time().deltaTime(), 0.f});
}

}  // namespace game
