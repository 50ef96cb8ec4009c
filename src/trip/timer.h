#pragma once
// The trip countdown. Each frame, after all per-frame work, it recomputes the time left from a
// fixed reference instant `t` and the scaled game clock, shows it as minutes and seconds, and
// fails the trip when it reaches 0. Stopping only hides the value: time that passes while it is
// stopped still counts. Lives on the level controller's object. Times are scaled seconds.
#include <cstdint>
#include <string>

#include "platform/scene/engine.h"

namespace eng {
class Text;
}

namespace game {

class GameManager;

class Timer : public eng::ComponentOf<Timer> {
 public:
  // Scene references.
  /// Whole minutes left.
  eng::Handle<eng::Text> mins;
  /// Whole seconds left within the minute.
  eng::Handle<eng::Text> secs;
  /// Told when the time runs out.
  eng::Handle<GameManager> gameManager;

  /// The route's countdown length, seconds.
  float gameTime = 0.f;
  /// Time left, never below 0; keeps its last value while stopped.
  float RemainingTime = 0.f;
  /// The countdown runs.
  bool isTimeStart = false;
  /// Reference instant: the scaled game clock at the last level-setup call, seconds.
  float t = 0.f;

  /// `value` with at least two digits, zero-padded on the left ("{00:00}").
  static std::string TwoDigits(std::int32_t value);
  /// Whole minutes and whole seconds within the minute of `remaining` seconds (>= 0).
  static std::int32_t Minutes(float remaining);
  static std::int32_t Seconds(float remaining);

  void start() override;
  void lateUpdate() override;

 private:
  float elapsed = 0.f;
};

}  // namespace game
