// The same seed on a fresh game plays the same trips: the same reports, frame for frame.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "autopilot/runner.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

// What one run leaves behind for the comparison. Trips are kept as formatted text, so they are
// compared only in what formatTrip writes, while frames and cash must match exactly.
struct Played {
  std::vector<std::string> lines;
  std::uint64_t frames = 0;
  int cash = 0;
};

Played play(std::uint32_t seed) {
  RealGame game;
  autopilot::RunOptions o;
  o.autopilot.trips = 2;
  o.autopilot.seed = seed;
  o.autopilot.unlockRoutes = true;
  const autopilot::RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
  // A non-fatal check, since an ASSERT cannot stand in a function that returns a value; a run that
  // stops short still returns, and the test's count of lines then fails.
  EXPECT_TRUE(r.allCompleted(2)) << r.stopped;
  Played p;
  for (const autopilot::TripReport& t : r.trips) p.lines.push_back(autopilot::formatTrip(t));
  p.frames = r.frames;
  p.cash = game.cash();
  return p;
}

TEST(SameSeed, PlaysTheSameTripsTwice) {
  const Played a = play(5), b = play(5);
  for (const std::string& line : a.lines) std::cout << line << "\n";
  ASSERT_EQ(a.lines.size(), 2u);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.cash, b.cash);
}

}  // namespace
}  // namespace autopilot_test
