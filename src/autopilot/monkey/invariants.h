#pragma once
// The rules every moment of a game must keep, whatever was pressed, checked after every step
// of the game-flow tester from what it sees:
//   one panel     at most one of the trip's panels is shown
//   cash          the cash changes only by an amount the screen showed lately (a payout, a price)
//   failure       from the failure panel on nothing is paid, and only TRY AGAIN or MENU take
//                 the panel away
//   gas           with the driving screen up and no panel the bus answers the pedals within 1 s
//   time          the time scale is 1 whenever no panel is shown in a trip
//   stuck         no 60 s with nothing that can be pressed and a bus that cannot move
//   sight         driving for 1.5 s: the screen is not dark and no station ambience plays
//   completion    the completion panel opens only out of a drop-off (a cut scene)
//   forward       CONTINUE, NEXT TRIP, RESTART and TRY AGAIN give the bus back in forward
// Seconds are of game time.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "autopilot/monkey/sight.h"

namespace autopilot {

/// What was pressed in a step, as far as the rules care.
enum class Pressed { Nothing, Restart, Home, Next, Continue, Resume, Other };

class Invariants {
 public:
  /// Steps for which an amount stays "lately shown" (an advert may cover the screen between
  /// the offer and its reward).
  static constexpr int kShownSteps = 900;
  static constexpr double kGasSeconds = 1.0;
  static constexpr double kStuckSeconds = 60.0;
  static constexpr double kSightSeconds = 1.5;

  /// The rules broken in this step, each once per stretch in which it stays broken.
  std::vector<std::string> check(const Sight& now, Pressed pressed);

 private:
  /// Adds `message` under `rule` while `broken`, once until the rule holds again.
  void report(const char* rule, bool broken, const std::string& message, std::vector<std::string>& out);

  std::optional<Sight> last_;
  int step_ = 0;
  std::map<long, int> shownAt_;  // amount -> last step it was on the screen
  bool failed_ = false;           // the failure panel was shown and not left yet
  double heldSince_ = -1.0;       // driving screen up, no panel, the bus not answering
  double stuckSince_ = -1.0;
  double stuckRealSince_ = -1.0;
  double drivingSince_ = -1.0;
  bool handBack_ = false;         // a hand-back was pressed; the gear is checked once it drives
  double handBackAt_ = 0.0;
  std::set<std::string> broken_;
};

}  // namespace autopilot
