/*
 * Reads the route list into ordered rows, marks the locked ones and taps one row per step. Rows
 * and locks are read anew on each call, but the chosen index and the refused unlocks persist
 * between calls, so both rely on the rows keeping their order. The choice holds until listOpened()
 * or a refused unlock clears it.
 */
#include "autopilot/route_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {

// Route rows: the buttons of the route list, top row first.
std::vector<const SeenButton*> routeRows(const Screen& screen, const TripWords& w) {
  std::vector<const SeenButton*> rows;
  for (const SeenButton* b : screen.buttonsWithin(w.routeList)) {
    if (calledAny(b->name, w.routeButton) || calledAny(b->label, w.routeButton)) rows.push_back(b);
  }
  // With no button called a route button, the list's other buttons stand in, less home and pause,
  // which would leave the list if taken for a row.
  if (rows.empty()) {
    for (const SeenButton* b : screen.buttonsWithin(w.routeList)) {
      const bool other = calledAny(b->name, w.home) || calledAny(b->label, w.home) || calledAny(b->name, w.pauseButton);
      if (!other) rows.push_back(b);
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const SeenButton* a, const SeenButton* b) {
    const float ay = a->rect.center().y, by = b->rect.center().y;
    if (std::fabs(ay - by) > 4.f) return ay > by;  // y grows upwards: the top row first
    return a->rect.center().x < b->rect.center().x;
  });
  return rows;
}

// A row is locked when a lock icon sits nearer to it than to any other row, or its button
// shows the buy picture.
std::vector<bool> lockedRows(const Screen& screen, const TripWords& w, const std::vector<const SeenButton*>& rows) {
  std::vector<bool> locked(rows.size(), false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Any part of the sprite's name may match, so "lock" also finds "padlock".
    for (const std::string& s : w.lockedSprite) {
      if (!rows[i]->sprite.empty() && rows[i]->sprite.find(s) != std::string::npos) locked[i] = true;
    }
  }
  for (const SeenImage& img : screen.images()) {
    if (!calledAny(img.name, w.routeLock)) continue;
    // rows.size() stands for no row found. Each icon locks one row, and on a tie the upper one,
    // since only a smaller distance replaces the best.
    std::size_t nearest = rows.size();
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const float d = glm::length(rows[i]->rect.center() - img.rect.center());
      if (d < best) {
        best = d;
        nearest = i;
      }
    }
    if (nearest < rows.size()) locked[nearest] = true;
  }
  return locked;
}

}  // namespace

int RoutePicker::step(const Screen& screen, const AutopilotOptions& options, Hands& hands, std::mt19937& rng) {
  const TripWords& w = options.words.trip;
  if (hands.resting()) return 0;
  const std::vector<const SeenButton*> rows = routeRows(screen, w);
  if (rows.empty()) {
    hands.doing = "no route to tap";
    return 0;
  }
  const std::vector<bool> locked = lockedRows(screen, w, rows);
  // The flags only grow and listOpened() leaves them alone, so a refusal outlasts this opening of
  // the list.
  if (unlockRefused_.size() < rows.size()) unlockRefused_.resize(rows.size(), false);
  if (screen.showsText(w.notEnoughCash) && routeRow_ >= 0 && routeRow_ < static_cast<int>(rows.size())) {
    unlockRefused_[static_cast<std::size_t>(routeRow_)] = true;
    // Clearing the choice lets the block below pick another row in this same step.
    routeRow_ = -1;
  }
  if (routeRow_ < 0) {
    const auto open = [&](std::size_t i) {
      return !locked[i] || (options.unlockRoutes && !unlockRefused_[i]);
    };
    // The option counts from 1: route 3 is index 2, while 0 gives -1 and falls through to the
    // draw, as does a number past the last row.
    const int wanted = options.route - 1;
    if (wanted >= 0 && wanted < static_cast<int>(rows.size()) && open(static_cast<std::size_t>(wanted))) {
      routeRow_ = wanted;
    } else {
      // The draw is over positions in this list, not over rows: with row 1 barred out of four,
      // choices is {0, 2, 3} and position 1 means row 2.
      std::vector<int> choices;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (open(i)) choices.push_back(static_cast<int>(i));
      }
      // The first route is always open; an all-locked list still gets a try.
      routeRow_ = choices.empty() ? 0 : choices[static_cast<std::size_t>(pick(rng, static_cast<int>(choices.size())))];
    }
  }
  const SeenButton* row = rows[static_cast<std::size_t>(routeRow_)];
  const bool rowLocked = locked[static_cast<std::size_t>(routeRow_)];
  // Tapping a locked row only asks to unlock it, so it returns 0 and keeps the choice; once the
  // lock is gone, a later step taps the same row as a route.
  if (hands.tap(row, rowLocked ? "unlock a route" : "a route") && !rowLocked) return routeRow_ + 1;
  return 0;
}

}  // namespace autopilot
