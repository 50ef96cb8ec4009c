#pragma once
// A game-flow tester in the manner of a UI "monkey": it plays whole sessions from the start-up
// scene, mostly through the self-driving player (so that it gets through the menu and drives
// to every stop, and every panel comes up), and at random moments presses anything the screen
// shows, the back key, the gear key, or takes the pedals and the steering for a while. On a
// panel it sometimes takes the choice itself, at once or after a pause. After every step it
// checks the rules of Invariants; a broken rule is reported with the seed and the last 30
// steps, so that the run can be replayed. The same seed plays the same session. Some trips
// it plays as a driver who rams the walls, so that the failure panel comes up as well.
//
//   autopilot::MonkeyResult r = autopilot::runMonkey(engine, world, options, std::cout);
//   std::cout << autopilot::formatMonkey(r) << "\n";
#include <cstdint>
#include <deque>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "autopilot/monkey/invariants.h"
#include "autopilot/monkey/sight.h"
#include "platform/input/input.h"

namespace autopilot {

struct MonkeyOptions {
  std::uint32_t seed = 1;
  /// Steps to play; a step is one action (or none) and one frame.
  int steps = 10000;
  /// Length of each frame, real seconds.
  double frameSeconds = 1.0 / 30.0;
  /// Chances per step while the self-driving player has the game.
  float pressChance = 0.0015f;    ///< tap any button on the screen
  float backChance = 0.0003f;     ///< the back key
  float gearChance = 0.0005f;     ///< the gear key
  float mischiefChance = 0.0005f; ///< take the pedals and the steering for a while
  /// Chance that the tester makes the choice on a panel that has just come up (the pause
  /// panel's own: its Restart and Home end the trip, and it comes up most often).
  float panelChance = 0.5f;
  float pausePanelChance = 0.3f;
  /// Steps the bus may stand set to reverse on the driving screen before the tester, as a
  /// player would, puts it back in forward.
  int reverseSteps = 150;
  /// Chance, at each route list, that the trip is played by a driver who rams walls until the
  /// passengers have had enough (so that the failure panel comes up too).
  float wreckChance = 0.3f;
  /// Broken rules printed in full (the count goes on).
  int reportsInFull = 3;
  Vocabulary words;
};

struct MonkeyResult {
  int steps = 0;
  /// Distinct panels of either scene seen.
  int panelsReached = 0;
  std::set<std::string> panels;
  int broken = 0;
  /// Every broken rule, in order, with its step.
  std::vector<std::string> breaks;
};

class Monkey {
 public:
  /// Keeps a reference to `map`, which must outlive the tester.
  Monkey(const content::World& map, MonkeyOptions options);

  /// Acts once, lets `engine` run one frame, and checks the rules; returns those broken.
  std::vector<std::string> step(eng::Engine& engine);

  const std::set<std::string>& panelsSeen() const { return panels_; }
  /// The last steps, oldest first, one line each.
  const std::deque<std::string>& recent() const { return recent_; }
  int stepsTaken() const { return steps_; }

 private:
  struct Did {
    std::string what;
    Pressed pressed = Pressed::Nothing;
  };

  Did act(eng::Engine& engine);
  /// Now and then a press, a key or the pedals; nothing (an empty `what`) most steps.
  Did atRandom(eng::Engine& engine, const Sight& now);
  /// The self-driving player's step, and what it pressed.
  Did playerStep(eng::Engine& engine);
  Did tapAny(eng::Engine& engine, const Names& within);
  Did pressKey(eng::Engine& engine, eng::Key key, const char* what);
  void mischief(eng::Engine& engine, Did& did);
  Pressed pressedBy(const std::string& name) const;
  float chance() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng_); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  MonkeyOptions options_;
  Autopilot player_;
  Autopilot wrecker_;
  bool wrecking_ = false;  // the wrecker plays this trip
  std::mt19937 rng_;
  Invariants rules_;
  int steps_ = 0;
  std::deque<std::string> recent_;
  std::set<std::string> panels_;
  std::vector<eng::Key> release_;  // keys pressed last step
  // The panel last seen, and whether the tester means to choose on it after `panelWait_` steps.
  std::string panel_;
  bool choosing_ = false;
  int panelWait_ = 0;
  // Pedals and steering held for `mischiefLeft_` more steps.
  int mischiefLeft_ = 0;
  float throttle_ = 0.f;
  float steer_ = 0.f;
  int reverseFor_ = 0;
  std::string lastDoing_;
};

/// Plays `options.steps` steps on `engine` (services installed, scenes registered, the start-up
/// scene loaded). Each broken rule is printed to `out` with the seed, the step and, for the first
/// few, the last 30 steps.
MonkeyResult runMonkey(eng::Engine& engine, const content::World& map, const MonkeyOptions& options, std::ostream& out);

/// "monkey: N steps, P panels reached, K invariants broken"
std::string formatMonkey(const MonkeyResult& result);

}  // namespace autopilot
