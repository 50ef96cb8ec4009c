#pragma once
#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace game {

/// Shows the bus's one-time instruction the first time the player drives off with passengers.
class InstructionCue : public eng::ComponentOf<InstructionCue> {
 public:
  void update() override;

 private:
  bool shown_ = false;
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
