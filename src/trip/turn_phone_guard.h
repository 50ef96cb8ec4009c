#pragma once
#include "platform/scene/engine.h"

namespace game {

class GameManager;

/// On an upright screen the trip waits behind a "turn your phone" panel: driving (and the intro
/// and boarding around it) is laid out for a wide screen, the trip's panels (route list,
/// results, pause) for both. While the panel shows the trip's clock stands still and its sound
/// is paused; the moment the phone turns they go on. A panel that opens meanwhile (the back key's
/// pause) takes over, and the trip stays paused behind it.
class TurnPhoneGuard : public eng::ComponentOf<TurnPhoneGuard> {
 public:
  eng::Handle<GameManager> flow;
  eng::Handle<eng::SceneObject> panel;
  void update() override;
  bool holding() const { return holding_; }

 private:
  bool holding_ = false;
  float heldTimeScale_ = 1.f;
  bool heldAudioPaused_ = false;
};

}  // namespace game
