#pragma once
#include "platform/scene/engine.h"

namespace game {

class GameManager;

/// The back key on the driving screen: pauses the trip, and on the pause panel resumes it.
class PauseKey : public eng::ComponentOf<PauseKey> {
 public:
  eng::Handle<GameManager> flow;
  void update() override;
};

}  // namespace game
