// Whole trips on the real scenes, played by the autopilot through the same taps and pedals a
// person uses: every route of every city, from a fresh start of the game, by each kind of
// driver (its own plan, only the on-screen guidance, a cautious newcomer's speeds); and a chain
// of trips that keeps one route choice from city to city.
#include <gtest/gtest.h>

#include <iostream>
#include <numeric>
#include <string>

#include "autopilot/runner.h"
#include "city/conditions.h"
#include "city/road_rules_judge.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

using autopilot::DriverKind;
using autopilot::RunOptions;
using autopilot::RunResult;
using autopilot::TripReport;

struct Drive {
  DriverKind driver;
  int city, route;
  bool nightRain = false;  ///< at 22:00 in the rain: dark, wet and slippery
};

void PrintTo(const Drive& d, std::ostream* out) { *out << "city " << d.city << " route " << d.route; }

class EveryRoute : public ::testing::TestWithParam<Drive> {};

TEST_P(EveryRoute, CompletesWithinItsCountdownWithComfortToSpare) {
  const auto [driver, city, route, nightRain] = GetParam();
  // Every route position already paid for, as after a good while of play.
  RealGame game({{"RouteLock1", 1}, {"RouteLock2", 1}, {"RouteLock3", 1}});
  if (nightRain) game.engine.emplaceService<game::TripConditions>().choice = {22 * 60, game::Weather::Rain};
  RunOptions o;
  o.autopilot.trips = 1;
  o.autopilot.city = city;
  o.autopilot.route = route;
  o.autopilot.seed = static_cast<std::uint32_t>(city * 10 + route);
  o.autopilot.driver = driver;
  const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
  ASSERT_EQ(r.trips.size(), 1u) << r.stopped;
  const TripReport& t = r.trips[0];
  std::cout << autopilot::formatTrip(t) << "\n";
  SCOPED_TRACE(autopilot::formatTrip(t));
  EXPECT_TRUE(t.completed());
  EXPECT_EQ(t.city, game.data().catalogue.city(city).startingCityName);
  EXPECT_EQ(t.route, route);
  EXPECT_EQ(t.destination, game.data().catalogue.route(city, route).endCityName);
  EXPECT_EQ(t.midStops, 2);
  EXPECT_GT(t.timeLeft, 0.f);
  EXPECT_GT(t.comfort, 50.f);
  // Two mid stops and the completion each pay a third of the fare.
  const std::int64_t fee = game.data().catalogue.route(city, route).cash / 3;
  EXPECT_EQ(t.jobFees, (std::vector<std::int64_t>{fee, fee, fee}));
  EXPECT_EQ(t.totalPaid, std::accumulate(t.jobFees.begin(), t.jobFees.end(), std::int64_t{0}) + t.comfortBonus + t.timeBonus);
  EXPECT_EQ(t.cashAfter, t.cashBefore + t.totalPaid);
  EXPECT_EQ(game.cash(), t.cashAfter);
  // By the rules of the road: waiting at every red, signalling every turn.
  const auto* judge = game.engine.scene().findObjectOfType<game::RoadRulesJudge>(true);
  ASSERT_NE(judge, nullptr);
  EXPECT_EQ(judge->redLightsRun(), 0);
  EXPECT_EQ(judge->turnsWithoutSignal(), 0);
}

std::vector<Drive> allRoutes(DriverKind driver, bool nightRain = false) {
  std::vector<Drive> out;
  for (int c = 1; c <= 4; ++c) {
    for (int r = 1; r <= 4; ++r) out.push_back({driver, c, r, nightRain});
  }
  return out;
}

std::string nameOf(const ::testing::TestParamInfo<Drive>& info) {
  return "City" + std::to_string(info.param.city) + "Route" + std::to_string(info.param.route);
}

INSTANTIATE_TEST_SUITE_P(Cities, EveryRoute, ::testing::ValuesIn(allRoutes(DriverKind::Planned)), nameOf);
// Finding the way only by the map's line, the next-stop line and the turn arrow.
INSTANTIATE_TEST_SUITE_P(Guided, EveryRoute, ::testing::ValuesIn(allRoutes(DriverKind::Guided)), nameOf);
// At no more than 60% of the usual speeds, braking early: the countdowns leave room for it.
INSTANTIATE_TEST_SUITE_P(Cautious, EveryRoute, ::testing::ValuesIn(allRoutes(DriverKind::Cautious)), nameOf);
// The same newcomer at night in the rain, on the wet road's grip.
INSTANTIATE_TEST_SUITE_P(CautiousNightRain, EveryRoute, ::testing::ValuesIn(allRoutes(DriverKind::Cautious, true)), nameOf);

TEST(TripChain, KeepsItsRouteChoiceFromCityToCity) {
  // Madrid's route 1 ends in London, whose next trip starts in Berlin, then Vienna.
  RealGame game;
  RunOptions o;
  o.autopilot.trips = 3;
  o.autopilot.city = 1;
  o.autopilot.route = 1;
  const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
  ASSERT_EQ(r.trips.size(), 3u) << r.stopped;
  for (const TripReport& t : r.trips) {
    SCOPED_TRACE(autopilot::formatTrip(t));
    EXPECT_TRUE(t.completed());
    EXPECT_EQ(t.route, 1);
  }
}

}  // namespace
}  // namespace autopilot_test
