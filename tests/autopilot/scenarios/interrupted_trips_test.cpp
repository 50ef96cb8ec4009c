// Trips that do not go to plan, on the real scenes: left half way through Restart or Home, or
// failed by idling out the countdown or by ramming a wall until comfort is gone.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "autopilot/runner.h"
#include "trip_checks.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

using autopilot::AfterFailure;
using autopilot::Interruption;
using autopilot::Mischief;
using autopilot::RunOptions;
using autopilot::RunResult;
using autopilot::TripEnd;
using autopilot::TripReport;

RunOptions options(int trips) {
  RunOptions o;
  o.autopilot.trips = trips;
  o.autopilot.city = 2;
  o.autopilot.route = 1;
  o.autopilot.seed = 3;
  return o;
}

class LeftHalfWay : public ::testing::TestWithParam<Interruption::Action> {};

TEST_P(LeftHalfWay, TheNextTripIsPlayable) {
  const bool restart = GetParam() == Interruption::Action::Restart;
  // Restart replays the same trip (one report); Home abandons it and a new one follows.
  const int trips = restart ? 1 : 2;
  RealGame game;
  RunOptions o = options(trips);
  o.autopilot.interruptions = {{1, 1, GetParam()}};
  const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
  ASSERT_EQ(r.trips.size(), static_cast<std::size_t>(trips)) << r.stopped;
  const TripReport& first = r.trips.front();
  const TripReport& last = r.trips.back();
  SCOPED_TRACE(autopilot::formatTrip(last));
  EXPECT_TRUE(last.completed());
  EXPECT_GT(last.comfort, 50.f);
  if (restart) {
    EXPECT_EQ(first.restarts, 1);
    EXPECT_EQ(first.midStops, 3);  // one before the restart, two after
  } else {
    EXPECT_EQ(first.end, TripEnd::Abandoned);
    EXPECT_EQ(first.midStops, 1);
    EXPECT_EQ(last.midStops, 2);
    EXPECT_EQ(last.cashBefore, first.cashAfter);
  }
  expectPaidAsShown(last);
  EXPECT_EQ(game.cash(), last.cashAfter);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftHalfWay, ::testing::Values(Interruption::Action::Restart, Interruption::Action::Home),
                         [](const auto& info) { return info.param == Interruption::Action::Restart ? "Restart" : "Home"; });

struct FailureCase {
  Mischief mischief;
  TripEnd end;
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, OpensTheFailurePanelOnceAndPaysNothing) {
  RealGame game;
  RunOptions o = options(1);
  o.autopilot.mischief = GetParam().mischief;
  o.autopilot.afterFailure = AfterFailure::Stop;
  PanelWatch failed{"LevelFailedPanel"};
  o.afterFrame = [&](eng::Engine& e, const autopilot::Autopilot&) { failed.look(e); };
  const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
  ASSERT_EQ(r.trips.size(), 1u) << r.stopped;
  EXPECT_EQ(r.trips[0].end, GetParam().end) << autopilot::formatTrip(r.trips[0]);
  EXPECT_EQ(r.trips[0].totalPaid, 0);
  EXPECT_EQ(r.trips[0].cashAfter, r.trips[0].cashBefore);
  EXPECT_EQ(game.cash(), r.trips[0].cashBefore);
  // Left alone for a while longer, the panel stays up and does not open again.
  for (int i = 0; i < 300; ++i) {
    game.engine.tick(1.0 / 30);
    failed.look(game.engine);
  }
  EXPECT_EQ(failed.openings, 1);
  EXPECT_TRUE(failed.was);
}

INSTANTIATE_TEST_SUITE_P(Ways, Failure,
                         ::testing::Values(FailureCase{Mischief::IdleAfterBoarding, TripEnd::TimedOut},
                                           FailureCase{Mischief::RamAfterBoarding, TripEnd::ComfortLost}),
                         [](const auto& info) { return info.param.mischief == Mischief::IdleAfterBoarding ? "Idling" : "Ramming"; });

}  // namespace
}  // namespace autopilot_test
