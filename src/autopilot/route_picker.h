#pragma once
// The self-driving player at the route list of the first stop: reads the rows and which are
// locked, and taps the route asked for, or one drawn by the seed among those open (a locked
// one is unlocked first when asked and cash allows).
#include <random>
#include <vector>

#include "autopilot/hands.h"
#include "autopilot/options.h"
#include "autopilot/screen.h"

namespace autopilot {

class RoutePicker {
 public:
  /// The list has just come up: the row is chosen afresh.
  void listOpened() { routeRow_ = -1; }
  /// Looks and taps once; the route number (1-based) when an open route was tapped, else 0.
  int step(const Screen& screen, const AutopilotOptions& options, Hands& hands, std::mt19937& rng);

 private:
  int routeRow_ = -1;  // row chosen for this opening of the list
  std::vector<bool> unlockRefused_;
};

}  // namespace autopilot
