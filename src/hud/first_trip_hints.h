#pragma once
// Short hints through the player's first trip: where to go, how to stop in the box, what the
// comfort bar means. Once a first trip has been completed they never show again (remembered in
// the save store).
#include <string>

#include "hud/guidance.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace game {

class GameManager;

class FirstTripHints : public eng::ComponentOf<FirstTripHints> {
 public:
  /// Metres along the way from a stop at which the hint turns to stopping in its box.
  static constexpr float kNearStop = 50.f;

  // Scene references.
  eng::Handle<Guidance> guidance;
  eng::Handle<GameManager> flow;
  /// The hint's label; its parent is the hint's panel.
  eng::Handle<eng::Text> hintText;

  /// The hint for a step of the trip ("" for none).
  static std::string hintFor(Guidance::Goal goal, float wayLeft);

  void update() override;

 private:
  void show(const std::string& hint);
};

}  // namespace game
