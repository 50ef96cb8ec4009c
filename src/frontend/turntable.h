#pragma once
#include "platform/scene/engine.h"

namespace game {

/// Turns its object slowly about the vertical axis (the showroom's turntable).
class Turntable : public eng::ComponentOf<Turntable> {
 public:
  float degreesPerSecond = 12.f;
  void update() override;
};

}  // namespace game
