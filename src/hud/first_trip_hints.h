#pragma once
// Short hints through the player's first trip: where to go, how to stop in the box, what the
// comfort bar means, when to signal. Once a first trip has been completed they never show again
// (remembered in the save store).
#include <string>

#include "city/turn_signals.h"
#include "hud/guidance.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace game {

class GameManager;

class FirstTripHints : public eng::ComponentOf<FirstTripHints> {
 public:
  /// Metres along the way from a stop at which the hint turns to stopping in its box.
  static constexpr float kNearStop = 50.f;
  /// Metres before a turn of the way from which the hint teaches the turn signal.
  static constexpr float kNearTurn = 70.f;
  static constexpr const char* kSignalLeftHint = "Turning left ahead: signal first with Z or the left arrow";
  static constexpr const char* kSignalRightHint = "Turning right ahead: signal first with X or the right arrow";
  static constexpr const char* kSignalOnHint = "Signal on: turn when the way is clear";

  // Scene references.
  eng::Handle<Guidance> guidance;
  eng::Handle<GameManager> flow;
  eng::Handle<TurnSignals> signals;
  /// The hint's label; its parent is the hint's panel.
  eng::Handle<eng::Text> hintText;

  /// The hint for a step of the trip ("" for none); a turn of the way close ahead teaches the
  /// turn signal, unless the stop is nearer, and says so once that side is `signalled`.
  static std::string hintFor(Guidance::Goal goal, float wayLeft, Turn nextTurn = {}, Turn::Side signalled = Turn::Side::None);

  void update() override;

 private:
  void show(const std::string& hint);
};

}  // namespace game
