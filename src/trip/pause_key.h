#pragma once
#include "platform/scene/engine.h"

namespace game {

class GameManager;

/// The back key on the driving screen and on the route list: pauses the trip (the pause panel
/// holds the way out of it), and on the pause panel resumes it.
class PauseKey : public eng::ComponentOf<PauseKey> {
 public:
  eng::Handle<GameManager> flow;
  void update() override;
};

}  // namespace game
