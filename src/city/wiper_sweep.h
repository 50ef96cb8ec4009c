#pragma once
// Sweeps a bus's wiper arms to and fro over the windscreen: each child of its object is a pivot
// turned about its own Z. Runs in game time, so it stops with the game.
#include "platform/scene/engine.h"

namespace game {

class WiperSweep : public eng::ComponentOf<WiperSweep> {
 public:
  float sweepDegrees = 95.f;   ///< from resting flat to the top of the sweep
  float period = 1.4f;         ///< seconds for one sweep up and back

  void update() override;

 private:
  float phase_ = 0.f;  // seconds into the sweep
};

}  // namespace game
