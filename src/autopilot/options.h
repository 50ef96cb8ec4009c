#pragma once
// How the self-driving player plays: one options struct with defaults, read by each of its parts.
#include <cstdint>
#include <random>
#include <vector>

#include "autopilot/driver_kind.h"
#include "autopilot/driving.h"
#include "autopilot/vocabulary.h"

namespace autopilot {

/// What to do on the failure panel.
enum class AfterFailure { Restart, Home, Stop };
/// Ways of playing badly on purpose, for the failure scenarios.
enum class Mischief {
  None,
  IdleAfterBoarding,  ///< stand at the first stop until the countdown runs out
  RamAfterBoarding,   ///< drive into the nearest building again and again
};
/// Leaving a trip half way: after a mid stop, pause and take Restart or Home.
struct Interruption {
  enum class Action { Restart, Home };
  int trip = 1;           ///< which trip of the run (1-based)
  int afterMidStops = 1;  ///< once this many mid-stop panels have been left
  Action action = Action::Restart;
};

struct AutopilotOptions {
  std::uint32_t seed = 1;
  /// Trips to play; the autopilot is finished once this many have ended.
  int trips = 1;
  /// City number 1-4 to start from when going through the menu; 0 picks one by the seed.
  int city = 0;
  /// Route number 1-4 to take at every first stop; 0 picks among the open routes by the seed.
  int route = 0;
  /// Store position of the bus to drive (bought first when it is locked and cash allows);
  /// -1 takes the bus the store opens on.
  int bus = -1;
  /// Unlock a locked route when cash allows (otherwise only open routes are taken).
  bool unlockRoutes = false;
  AfterFailure afterFailure = AfterFailure::Restart;
  Mischief mischief = Mischief::None;
  std::vector<Interruption> interruptions;
  /// Frames between two taps: a person does not tap every frame.
  int framesBetweenTaps = 3;
  DriveTuning tuning;
  /// How it finds its way and how fast it goes (Cautious replaces `tuning` with its own).
  DriverKind driver = DriverKind::Planned;
  Vocabulary words;
};

/// A whole number below `count` drawn from `rng`, the generator seeded with `seed` that every
/// choice of a run draws from in turn (0 when there is at most one to choose).
inline int pick(std::mt19937& rng, int count) {
  if (count <= 1) return 0;
  return static_cast<int>(rng() % static_cast<std::uint32_t>(count));
}

}  // namespace autopilot
