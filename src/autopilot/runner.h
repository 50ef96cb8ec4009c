#pragma once
// Running the autopilot over the real game: headless for N trips with a report line per trip,
// or as the window's attract mode.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "data/world.h"

namespace eng {
class Engine;
class Log;
}  // namespace eng

namespace autopilot {

struct RunOptions {
  AutopilotOptions autopilot;
  /// Length of each headless frame, real seconds. Physics steps stay 0.02 s of game time.
  double frameSeconds = 1.0 / 30.0;
  /// Game seconds one trip may take before the run gives up on it.
  double tripLimitSeconds = 1500.0;
  /// Game seconds from one trip's end (or the start) to the next trip's start.
  double betweenTripsLimitSeconds = 120.0;
  /// Runs once after every frame (tests look at the game there).
  std::function<void(eng::Engine&, const Autopilot&)> afterFrame;
};

struct RunResult {
  std::vector<TripReport> trips;
  /// Empty when the autopilot played every trip it was asked for; otherwise why it stopped.
  std::string stopped;
  std::uint64_t frames = 0;
  double gameSeconds = 0.0;

  bool allCompleted(int wanted) const;
};

/// Plays on `engine` (services installed, scenes registered, start-up scene loaded) until the
/// asked-for trips have ended or a limit is hit. Prints each trip's line to `out` when given.
RunResult runAutopilot(eng::Engine& engine, const content::World& map, const RunOptions& options,
                       std::ostream* out = nullptr);

/// The headless demo: plays, prints a line per trip and a summary; 0 only when every trip
/// completed.
int playHeadless(eng::Engine& engine, const content::World& map, const RunOptions& options, std::ostream& out);

/// The window's attract mode: a per-frame hook that plays `options.trips` trips as the headless
/// demo does, printing the same lines, then leaves the game to the person at the window. The
/// autopilot and its map live in the returned function. With `quitWhenDone` the game quits
/// instead, once the summary is printed (measuring a whole trip in the window).
std::function<void(eng::Engine&)> attractMode(content::World map, AutopilotOptions options, std::ostream& out,
                                              bool quitWhenDone = false);

}  // namespace autopilot
