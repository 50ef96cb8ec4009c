#pragma once
// The game as main() sets it up, headless, on an in-memory save store and the shipped data:
// what the whole-game scenarios, the soak run and the benchmarks let the autopilot play.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "autopilot/autopilot.h"
#include "data/content_set.h"
#include "platform/scene/engine.h"

namespace autopilot_test {

/// The shipped data, loaded once per process.
std::shared_ptr<const content::Content> shippedContent();

/// A player for measurements: routes unlocked as cash allows, and trips that never run out.
autopilot::AutopilotOptions endlessPlay(std::uint32_t seed);

class RealGame {
 public:
  /// `saved`: keys in the store before the game starts (an earlier session's progress).
  explicit RealGame(std::vector<std::pair<std::string, int>> saved = {});
  ~RealGame();
  RealGame(const RealGame&) = delete;
  RealGame& operator=(const RealGame&) = delete;

  const content::World& map() const { return data_->world; }
  const content::Content& data() const { return *data_; }
  int cash() { return engine.store().read("TotalCash"); }

  /// Lets `player` play headless at 60 frames a second through the menu, the driver's walk and
  /// the boarding until the bus is on its way to a mid stop; false if two minutes of game time
  /// do not get it there.
  bool driveIntoTrip(autopilot::Autopilot& player);

  eng::Engine engine;

 private:
  std::shared_ptr<const content::Content> data_;
};

}  // namespace autopilot_test
