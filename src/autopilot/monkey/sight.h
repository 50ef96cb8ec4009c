#pragma once
// What the game-flow tester sees after a frame: the scene, the panels on the screen and what
// can be pressed, the money shown, the saved cash, and the bus as a person at the wheel finds
// it (does it answer the pedals, which way is the gear set, is the screen dark). Read the same
// way the self-driving player reads the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/vocabulary.h"

namespace eng {
class Engine;
}

namespace autopilot {

struct Sight {
  std::string scene;
  double time = 0.0;      ///< game clock, scaled seconds
  double realTime = 0.0;  ///< seconds since the engine started
  float timeScale = 1.f;
  /// The trip's panels shown (pause, mid stop, completion, failure, loading, route list).
  std::vector<std::string> panels;
  /// Every panel of either scene shown, trip panels included, by the first of its names.
  std::vector<std::string> allPanels;
  bool hud = false;        ///< the driving screen's controls are up
  int pressable = 0;       ///< buttons a tap can reach
  std::vector<long> amounts;  ///< money on the screen ("$ 166", "UNLOCK $ 500")
  std::int32_t cash = 0;   ///< the saved cash
  bool cashSaved = false;  ///< the store holds a cash at all (a fresh install does not yet)
  bool bus = false;        ///< a bus is shown
  /// The pedals reach the bus: its vehicle controller is on, its body simulated, and no cut
  /// scene holds it.
  bool drivable = false;
  int gear = 1;            ///< 1 set to go forward, -1 in reverse
  float veil = 0.f;        ///< the screen fade's darkness, 0..1
  std::int32_t station = 0;  ///< the station ambience key

  bool inTrip() const;
  bool shows(const std::string& panel) const;
  /// One line for the step log.
  std::string summary() const;
};

/// Looks at the game now.
Sight look(eng::Engine& engine, const Vocabulary& words);

}  // namespace autopilot
