/*
 * Watches a run through successive snapshots and returns a message for each game rule that has
 * newly broken. Each check compares the present sight with the previous one and with timers that
 * start when a condition first holds. The timers use -1 for "not running", and a rule breaks only
 * once its condition has lasted long enough. Checks must come in time order, one per step, because
 * the step count also dates the amounts seen on screen.
 */
#include "autopilot/monkey/invariants.h"

#include <cmath>
#include <cstdlib>

namespace autopilot {

namespace {
constexpr const char* kFailed = "levelFailedPanel";
constexpr const char* kComplete = "levelCompletePanel";
// How long after a hand-back the bus may take to come back under the player.
constexpr double kHandBackSeconds = 3.0;
}  // namespace

// Reports a rule on the step it breaks and stays quiet until a call with `broken` false clears it.
// That is why callers also report the good case: without it a second break would go unnoticed.
void Invariants::report(const char* rule, bool broken, const std::string& message, std::vector<std::string>& out) {
  if (!broken) {
    broken_.erase(rule);
    return;
  }
  if (broken_.insert(rule).second) out.push_back(std::string(rule) + ": " + message);
}

std::vector<std::string> Invariants::check(const Sight& now, Pressed pressed) {
  std::vector<std::string> out;
  ++step_;
  // Amounts are stored without sign and before the cash check, so a price of 50 explains a change
  // of -50 even when both first appear in this step.
  for (long a : now.amounts) shownAt_[std::labs(a)] = step_;
  // True only when last_ holds a sight, so the reads through last_ below rely on it.
  const bool sameScene = last_ && last_->scene == now.scene;
  const bool noPanel = now.panels.empty();

  report("one panel", now.panels.size() > 1, std::to_string(now.panels.size()) + " panels shown", out);

  // A fresh install's first cash is the game's gift, not a payout.
  if (sameScene && last_->cashSaved && now.cash != last_->cash) {
    const long change = static_cast<long>(now.cash) - last_->cash;
    const auto seen = shownAt_.find(std::labs(change));
    const bool shown = seen != shownAt_.end() && step_ - seen->second <= kShownSteps;
    report("cash", !shown, "the cash changed by " + std::to_string(change) + ", an amount not shown", out);
  } else {
    report("cash", false, "", out);
  }

  // Failure is final.
  if (now.shows(kFailed)) failed_ = true;
  if (failed_ && sameScene) {
    report("failure", now.cash > last_->cash, "paid " + std::to_string(now.cash - last_->cash) + " after a failure", out);
    if (!now.shows(kFailed)) {
      const bool left = pressed == Pressed::Restart || pressed == Pressed::Home;
      // TRY AGAIN and MENU are the presses that may take the panel away; either way the failure is
      // then over for this scene.
      report("failure", !left, "the failure panel went away without TRY AGAIN or MENU", out);
      failed_ = false;
    }
  }
  // A new scene drops the old failure, unless it already opens with the panel.
  if (!sameScene) failed_ = now.shows(kFailed);

  if (now.inTrip()) {
    // The pedals answer whenever the driving screen is up on its own.
    const bool driveScreen = noPanel && now.hud;
    if (driveScreen && !now.drivable) {
      if (heldSince_ < 0.0) heldSince_ = now.time;
    } else {
      heldSince_ = -1.0;
    }
    report("gas", heldSince_ >= 0.0 && now.time - heldSince_ > kGasSeconds,
           "the driving screen is up but the bus does not answer the pedals", out);

    report("time", noPanel && now.timeScale != 1.f, "time runs at " + std::to_string(now.timeScale) + " with no panel", out);

    if (driveScreen && now.drivable) {
      if (drivingSince_ < 0.0) drivingSince_ = now.time;
    } else {
      drivingSince_ = -1.0;
    }
    // The wait lets a fade or the station sound die away after driving starts; any break in
    // driving restarts it.
    const bool settled = drivingSince_ >= 0.0 && now.time - drivingSince_ > kSightSeconds;
    report("sight", settled && (now.veil > 0.5f || now.station != 0),
           now.veil > 0.5f ? "driving under a dark screen" : "the station ambience plays while driving", out);

    // Only the step on which the panel appears counts, and the sight just before it must have had
    // neither the driving screen nor a panel.
    const bool opened = now.shows(kComplete) && sameScene && !last_->shows(kComplete);
    report("completion", opened && (last_->hud || !last_->panels.empty()),
           "the completion panel opened without a drop-off before it", out);

    if (pressed == Pressed::Continue || pressed == Pressed::Next || pressed == Pressed::Restart) {
      handBack_ = true;
      handBackAt_ = now.time;
    }
    // The gear is judged once, at the first drivable moment after the hand-back. If none comes in
    // time the expectation is dropped, so a later reverse chosen while driving is not blamed on
    // it.
    if (handBack_ && now.drivable && driveScreen) {
      report("forward", now.gear != 1, "a hand-back left the gear in reverse", out);
      handBack_ = false;
    } else if (handBack_ && now.time - handBackAt_ > kHandBackSeconds) {
      handBack_ = false;
    }
  } else {
    heldSince_ = drivingSince_ = -1.0;
    handBack_ = false;
  }

  // Stuck: nothing to press and nothing to drive.
  const bool stuck = now.pressable == 0 && !now.drivable;
  if (stuck) {
    // Both clocks start at the same step; the real one gets twice the limit, so it decides mainly
    // when game time is slow or stopped.
    if (stuckSince_ < 0.0) {
      stuckSince_ = now.time;
      stuckRealSince_ = now.realTime;
    }
  } else {
    stuckSince_ = stuckRealSince_ = -1.0;
  }
  // A frozen clock must not hide a stuck screen: real time counts as well.
  report("stuck",
         stuckSince_ >= 0.0 && (now.time - stuckSince_ > kStuckSeconds || now.realTime - stuckRealSince_ > 2.0 * kStuckSeconds),
         "nothing to press and a bus that cannot move for a minute", out);

  // Stored last, since the checks above need the previous sight.
  last_ = now;
  return out;
}

}  // namespace autopilot
