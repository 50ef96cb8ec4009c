// The autopilot plays the miniature game from the start-up scene on: menu, store, city, trips,
// route list, mid stops and the completion panel, with the game's own components deciding what
// happens. These runs are short enough for every build.
#include <gtest/gtest.h>

#include <numeric>

#include "autopilot/runner.h"
#include "trip_checks.h"
#include "mini_game.h"

namespace autopilot_test {
namespace {

using autopilot::AfterFailure;
using autopilot::Interruption;
using autopilot::Mischief;
using autopilot::RunOptions;
using autopilot::RunResult;
using autopilot::TripEnd;
using autopilot::TripReport;

RunOptions options(int trips, int city = 1) {
  RunOptions o;
  o.autopilot.trips = trips;
  o.autopilot.city = city;
  o.autopilot.seed = 11;
  o.tripLimitSeconds = 900.0;
  return o;
}

TEST(MiniGame, PlaysTripAfterTripFromTheMenuOnAndIsPaidWhatThePanelsShow) {
  MiniGame game;
  const RunResult r = autopilot::runAutopilot(game.engine, game.map(), options(3));
  ASSERT_TRUE(r.stopped.empty()) << r.stopped;
  ASSERT_EQ(r.trips.size(), 3u);
  // Madrid's route ends at Berlin, where the next trip starts; Berlin's goes back to Madrid.
  const char* cities[] = {"Madrid", "Berlin", "Madrid"};
  const char* ends[] = {"Berlin", "Madrid", "Berlin"};
  for (std::size_t i = 0; i < r.trips.size(); ++i) {
    const TripReport& t = r.trips[i];
    EXPECT_EQ(t.end, TripEnd::Completed);
    EXPECT_EQ(t.city, cities[i]);
    EXPECT_EQ(t.destination, ends[i]);
    EXPECT_EQ(t.route, 1);  // the second route is locked and unlocking was not asked for
    EXPECT_EQ(t.midStops, 2);
    // Two mid stops and the completion each pay a third of the fare.
    ASSERT_EQ(t.jobFees.size(), 3u);
    for (const std::int64_t fee : t.jobFees) EXPECT_EQ(fee, 100);
    EXPECT_EQ(t.comfortBonus, 175) << "no bumps on an empty road";
    EXPECT_GT(t.timeLeft, 0.f);
    EXPECT_EQ(t.timeBonus, static_cast<std::int64_t>(t.timeLeft * 2.f));
    expectPaidAsShown(t);
    if (i > 0) {
      EXPECT_EQ(t.cashBefore, r.trips[i - 1].cashAfter);
    }
  }
  EXPECT_EQ(r.trips.front().cashBefore, 100) << "a fresh install starts with 100";
  EXPECT_EQ(game.cash(), r.trips.back().cashAfter);
  EXPECT_EQ(game.engine.store().read("RouteLock1"), 0);
}

TEST(MiniGame, TheSameSeedPlaysTheSameTrips) {
  std::vector<std::string> lines[2];
  for (auto& out : lines) {
    MiniGame game;
    RunOptions o = options(2, 0);  // the city is the seed's pick
    o.autopilot.seed = 5;
    for (const TripReport& t : autopilot::runAutopilot(game.engine, game.map(), o).trips) {
      out.push_back(autopilot::formatTrip(t) + " in " + std::to_string(t.gameSeconds));
    }
  }
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
}

TEST(MiniGame, UnlocksALockedRouteOnlyWhenAskedAndCashAllows) {
  struct Case {
    const char* what;
    int cash;
    bool unlock;
    int route;  // taken
    int lock;   // "RouteLock1" afterwards
  } cases[] = {
      {"not asked", 2000, false, 1, 0},
      {"asked, enough cash", 2000, true, 2, 1},
      {"asked, too little cash", 300, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MiniGameOptions g;
    g.saved = {{"TotalCash", c.cash}};
    MiniGame game(g);
    RunOptions o = options(1);
    o.autopilot.route = 2;
    o.autopilot.unlockRoutes = c.unlock;
    const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
    ASSERT_EQ(r.trips.size(), 1u) << r.stopped;
    const TripReport& t = r.trips[0];
    EXPECT_TRUE(t.completed());
    EXPECT_EQ(t.route, c.route);
    EXPECT_EQ(game.engine.store().read("RouteLock1"), c.lock);
    // The second route's fare is 360; an unlock costs its price, 500.
    EXPECT_EQ(t.jobFees.front(), c.route == 2 ? 120 : 100);
    EXPECT_EQ(t.cashAfter, t.cashBefore + t.totalPaid - (c.lock ? 500 : 0));
  }
}

TEST(MiniGame, BuysTheBusAskedForWhenCashAllowsElseDrivesTheFirst) {
  struct Case {
    int cash;
    int selected;
    int owned;  // "PlayerLock1"
  } cases[] = {{1000, 1, 1}, {100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cash);
    MiniGameOptions g;
    g.saved = {{"TotalCash", c.cash}};
    MiniGame game(g);
    RunOptions o = options(1);
    o.autopilot.bus = 1;
    const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
    ASSERT_EQ(r.trips.size(), 1u) << r.stopped;
    EXPECT_TRUE(r.trips[0].completed());
    EXPECT_EQ(game.engine.store().read("SelectedPlayer"), c.selected);
    EXPECT_EQ(game.engine.store().read("PlayerLock1"), c.owned);
    // What the trip started with: the cash less the bus bought.
    EXPECT_EQ(r.trips[0].cashBefore, c.cash - (c.owned ? 150 : 0));
    eng::SceneObject* shown = game.engine.scene().findWithTag("Player");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), "Bus" + std::to_string(c.selected));
  }
}

TEST(MiniGame, ARestartAndAReturnToTheMenuMidTripBothLeadToAPlayableTrip) {
  struct Case {
    Interruption::Action action;
    std::size_t trips;  // reported: the abandoned trip and the one after it, or the restarted one
  } cases[] = {{Interruption::Action::Restart, 1}, {Interruption::Action::Home, 2}};
  for (const Case& c : cases) {
    MiniGame game;
    RunOptions o = options(static_cast<int>(c.trips));
    o.autopilot.interruptions = {{1, 1, c.action}};
    const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
    ASSERT_EQ(r.trips.size(), c.trips) << r.stopped;
    const TripReport& first = r.trips.front();
    const TripReport& last = r.trips.back();
    EXPECT_TRUE(last.completed());
    if (c.action == Interruption::Action::Restart) {
      EXPECT_EQ(first.restarts, 1);
      // One mid stop before the restart and two after it were paid.
      EXPECT_EQ(first.midStops, 3);
      expectPaidAsShown(first);
    } else {
      EXPECT_EQ(first.end, TripEnd::Abandoned);
      EXPECT_EQ(first.midStops, 1);
      EXPECT_EQ(first.cashAfter, first.cashBefore + first.totalPaid);
      EXPECT_EQ(last.midStops, 2);
      expectPaidAsShown(last);
    }
  }
}

TEST(MiniGame, RunningOutOfTimeOrComfortOpensTheFailurePanelOnce) {
  struct Case {
    Mischief mischief;
    TripEnd end;
  } cases[] = {{Mischief::IdleAfterBoarding, TripEnd::TimedOut}, {Mischief::RamAfterBoarding, TripEnd::ComfortLost}};
  for (const Case& c : cases) {
    SCOPED_TRACE(autopilot::toString(c.end));
    MiniGameOptions g;
    g.routeSeconds = c.mischief == Mischief::IdleAfterBoarding ? 60.f : 400.f;
    MiniGame game(g);
    RunOptions o = options(1);
    o.autopilot.mischief = c.mischief;
    o.autopilot.afterFailure = AfterFailure::Stop;
    PanelWatch failed{"LevelFailedPanel"};
    o.afterFrame = [&](eng::Engine& e, const autopilot::Autopilot&) { failed.look(e); };
    const RunResult r = autopilot::runAutopilot(game.engine, game.map(), o);
    ASSERT_EQ(r.trips.size(), 1u) << r.stopped;
    EXPECT_EQ(r.trips[0].end, c.end);
    EXPECT_EQ(r.trips[0].totalPaid, 0);
    EXPECT_EQ(r.trips[0].cashAfter, r.trips[0].cashBefore);
    // Left alone for a while longer, the panel stays up and does not open again.
    for (int i = 0; i < 300; ++i) {
      game.engine.tick(1.0 / 30);
      failed.look(game.engine);
    }
    EXPECT_EQ(failed.openings, 1);
    EXPECT_TRUE(failed.was);
  }
}

}  // namespace
}  // namespace autopilot_test
