#pragma once
// The self-driving player's notebook: one report per trip, filled from what the screen shows
// (the countdown and comfort bar while driving, the cities and payments on the mid-stop,
// completion and failure panels) and closed when the trip ends.
#include <vector>

#include "autopilot/report.h"
#include "autopilot/screen.h"
#include "autopilot/vocabulary.h"

namespace eng {
class Engine;
}

namespace autopilot {

class TripRecorder {
 public:
  /// Opens the report of a new trip, numbered after those that ended, with the cash saved now.
  void open(eng::Engine& engine);
  /// Closes the open report with `end`: the cash saved now, the game time it took, and the
  /// countdown and comfort last seen where the panels did not say. The report is trips().back().
  void close(eng::Engine& engine, TripEnd end);

  /// Notes the countdown (while it runs) and the comfort bar, when they show.
  void readHud(const Screen& screen, const TripWords& words);
  /// The failure panel: its cities, and why the trip failed (the countdown at its end, the
  /// comfort bar empty, or neither).
  TripEnd readFailure(const Screen& screen, const TripWords& words);
  /// The completion panel: its cities and payments; the bonuses tell the countdown and comfort.
  void readCompletion(const Screen& screen, const TripWords& words);
  /// A mid-stop panel: its job fee and payment, and the cities if not known yet.
  void readMidStop(const Screen& screen, const TripWords& words);

  bool isOpen() const { return open_; }
  /// The trip under way; meaningful while isOpen().
  TripReport& current() { return current_; }
  const TripReport& current() const { return current_; }
  /// Every trip that has ended, in order.
  const std::vector<TripReport>& trips() const { return trips_; }
  /// 0-100, the comfort bar last seen this trip; negative before it was seen.
  float lastComfort() const { return lastComfort_; }

 private:
  std::vector<TripReport> trips_;
  TripReport current_;
  bool open_ = false;
  double start_ = 0.0;
  float lastClock_ = -1.f;    // seconds the countdown last showed while running
  float lastComfort_ = -1.f;  // 0-100, the comfort bar last seen
};

}  // namespace autopilot
