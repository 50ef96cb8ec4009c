#pragma once
// The self-driving player in the main menu: past stray panels to Play, through the store to
// the bus asked for (buying it when locked and cash allows, else the first), then a city and
// Next.
#include <random>

#include "autopilot/hands.h"
#include "autopilot/options.h"
#include "autopilot/screen.h"

namespace autopilot {

class MenuPlayer {
 public:
  /// Looks and taps once. `done`: every trip asked for has ended, so nothing more is started.
  /// The city is drawn from `rng` the first time the cities are shown, when none is asked for.
  void step(const Screen& screen, const AutopilotOptions& options, bool done, Hands& hands, std::mt19937& rng);
  /// A new scene: the store and the cities start over as they open.
  void sceneChanged();

 private:
  void storeStep(const Screen& screen, const AutopilotOptions& options, Hands& hands);
  void citiesStep(const Screen& screen, const AutopilotOptions& options, Hands& hands, std::mt19937& rng);

  int storeIndex_ = 0;  // bus the store shows, counted from its opening on bus 0
  bool storeOpen_ = false;
  bool buyRefused_ = false;
  bool cityTapped_ = false;
  int menuCity_ = 0;  // 1-4 once chosen; kept for the whole run
};

}  // namespace autopilot
