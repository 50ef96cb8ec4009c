#pragma once
// Holds the game at 60 frames per second: vertical sync off at scene start, and any other
// frame-rate target set by anyone is put back on the next frame.
#include "platform/scene/engine.h"

namespace game {

class TargetFrameRate : public eng::ComponentOf<TargetFrameRate> {
 public:
  int target = 60;

  void start() override;
  void update() override;
};

}  // namespace game
