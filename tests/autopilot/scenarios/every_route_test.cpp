// Whole trips on the real scenes, played by the autopilot through the same taps and pedals a
// person uses: every route of every city, from a fresh start of the game.
#include <gtest/gtest.h>

#include <iostream>
#include <numeric>
#include <string>

#include "autopilot/runner.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

using autopilot::RunOptions;
using autopilot::RunResult;
using autopilot::TripReport;

class EveryRoute : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryRoute, CompletesWithinItsCountdownWithComfortToSpare) {
  const auto [city, route] = GetParam();
  // Every route position already paid for, as after a good while of play.
  RealGame game({{"RouteLock1", 1}, {"RouteLock2", 1}, {"RouteLock3", 1}});
  RunOptions o;
  o.autopilot.trips = 1;
  o.autopilot.city = city;
  o.autopilot.route = route;
  o.autopilot.seed = static_cast<std::uint32_t>(city * 10 + route);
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
}

std::vector<std::pair<int, int>> allRoutes() {
  std::vector<std::pair<int, int>> out;
  for (int c = 1; c <= 4; ++c) {
    for (int r = 1; r <= 4; ++r) out.emplace_back(c, r);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cities, EveryRoute, ::testing::ValuesIn(allRoutes()), [](const auto& info) {
  return "City" + std::to_string(info.param.first) + "Route" + std::to_string(info.param.second);
});

}  // namespace
}  // namespace autopilot_test
