// The game-flow tester plays whole sessions of the real game from the start-up scene, over many
// seeds, and no rule of the game's flow may break; a session gets at least to the route list at
// its first stop, and a couple of seeds together bring up every panel of a trip.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "autopilot/monkey/monkey.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

// About eleven minutes of game time: the menu, a trip or two, and whatever the tester makes of them.
constexpr int kSteps = 20000;

autopilot::MonkeyResult play(std::uint32_t seed) {
  RealGame game;
  autopilot::MonkeyOptions o;
  o.seed = seed;
  o.steps = kSteps;
  std::ostringstream log;
  autopilot::MonkeyResult r = autopilot::runMonkey(game.engine, game.map(), o, log);
  EXPECT_EQ(r.steps, kSteps);
  EXPECT_EQ(r.broken, 0) << log.str();
  std::cout << autopilot::formatMonkey(r) << " (seed " << seed << "):";
  for (const std::string& p : r.panels) std::cout << " " << p;
  std::cout << "\n";
  return r;
}

class Monkey : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Monkey, BreaksNoRuleOfTheGamesFlow) {
  const autopilot::MonkeyResult r = play(GetParam());
  EXPECT_TRUE(r.panels.count("routeSelectionPanael")) << autopilot::formatMonkey(r);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Range<std::uint32_t>(4, 16));

TEST(MonkeySessions, TwoSeedsBringUpEveryPanelOfATrip) {
  // Seed 3 wrecks a trip (failure), seed 4 drives one to its end (mid stops, completion); the
  // lights and the people crossing changed which seeds do which.
  std::set<std::string> seen;
  for (std::uint32_t seed : {3u, 4u}) {
    const autopilot::MonkeyResult r = play(seed);
    seen.insert(r.panels.begin(), r.panels.end());
  }
  for (const char* panel : {"PausePanel", "midStopPanel", "levelCompletePanel", "levelFailedPanel", "loadingPanel",
                            "routeSelectionPanael"}) {
    EXPECT_TRUE(seen.count(panel)) << panel;
  }
}

}  // namespace
}  // namespace autopilot_test
