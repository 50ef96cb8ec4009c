/*
 * Plays trips through the manager and checks what each stage pays, shows on its panel and writes
 * to the save store. OnRoute prepares a trip that has begun; the tests then take it through mid
 * stop, continue, drop-off and completion, or let the countdown run out. Payments build up in
 * TotalCash, so one figure carries across the stages, and some calls are repeated or made too late
 * on purpose to see that they add nothing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "bus/player_controller.h"
#include "platform/ui/text.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/timer.h"
#include "trip_scene.h"

namespace {

using game::GameManager;
using triptest::TripScene;
using triptest::TripWorld;
namespace keys = game::keys;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Fares, JobFeeComfortBonusAndTimeBonusRoundAsTheRulesSay) {
  struct Fee {
    std::int32_t cash, fee;
  };
  // A third of the fare with the fraction dropped: 500 / 3 = 166.67 pays 166, and 2 / 3 pays
  // nothing.
  for (Fee c : {Fee{500, 166}, Fee{100, 33}, Fee{3, 1}, Fee{2, 0}, Fee{0, 0}, Fee{kMax, 715827882}}) {
    EXPECT_EQ(GameManager::JobFee(c.cash), c.fee) << c.cash;
  }
  struct Bonus {
    float input;
    std::int32_t comfort, time;
  };
  // Comfort pays 1.75 times its input and time twice, both rounded down: 83.4 gives 145.95 and
  // 166.8, so 145 and 166. Rounding goes down below zero too, so -0.875 becomes -1. 1e30 pins at
  // kMax.
  for (Bonus c : {Bonus{100.f, 175, 200}, Bonus{83.4f, 145, 166}, Bonus{95.6f, 167, 191}, Bonus{30.f, 52, 60},
                  Bonus{0.5f, 0, 1}, Bonus{0.4f, 0, 0}, Bonus{0.f, 0, 0}, Bonus{-0.5f, -1, -1},
                  Bonus{1e30f, kMax, kMax}}) {
    EXPECT_EQ(GameManager::ComfortBonus(c.input), c.comfort) << c.input;
    EXPECT_EQ(GameManager::TimeBonus(c.input), c.time) << c.input;
  }
  EXPECT_EQ(GameManager::AddCash(166, 502), 668);
  EXPECT_EQ(GameManager::AddCash(kMax - 10, 502), kMax);
  EXPECT_EQ(GameManager::AddCash(kMin + 1, -5), kMin);
  EXPECT_EQ(GameManager::Money(1500), "$ 1500");
}

/// City 1, route 1 (fare 500, countdown 95.6 s) chosen inside a frame.
struct OnRoute {
  TripWorld w;
  TripScene& s = w.trip;
  OnRoute() {
    // The saved values and the countdown length are set before load() so that the trip starts from
    // them; the cash checks below count up from this 1000.
    w.store().write(keys::CurrentLevel, 1);
    w.store().write(keys::TotalCash, 1000);
    s.gameTime = 95.6f;
    w.load();
    s.inFrame(w.engine, [this] {
      w.store().write(keys::SelectedPath, 1);
      s.controller->_GameController(1, 1);
    });
  }
};

TEST(Fares, WorkedTripPaysTheMidStopAndTheCompletion) {
  OnRoute r;
  TripScene& s = r.s;
  r.s.inFrame(r.w.engine, [&] { s.manager->ShowMid(); });
  EXPECT_TRUE(s.midPanel->activeSelf());
  EXPECT_EQ(s.midCity->text(), "Madrid");
  EXPECT_EQ(s.midEnd->text(), "London");
  EXPECT_EQ(s.midCash->text(), "$ 166");
  EXPECT_EQ(s.midTotal->text(), "$ 166");
  EXPECT_EQ(r.w.store().read(keys::TotalCash), 1166);

  // A second arrival while the panel is up pays nothing more.
  s.manager->ShowMid();
  EXPECT_EQ(r.w.store().read(keys::TotalCash), 1166);

  r.s.inFrame(r.w.engine, [&] {
    s.manager->OnClickContinue();
    // Must be set before the completion, which works out the comfort bonus from it: 83.4 x 1.75 =
    // 145.95, paid as 145.
    s.busController(0).pessengerComfort = 83.4f;
    s.beginDropOff();
    s.manager->showlevelComplete();
  });
  EXPECT_TRUE(s.completePanel->activeSelf());
  EXPECT_FALSE(s.midPanel->activeSelf());
  EXPECT_FALSE(s.mainCanvas->activeSelf());
  EXPECT_EQ(s.city->text(), "Madrid");
  EXPECT_EQ(s.end->text(), "London");
  EXPECT_EQ(s.distance->text(), "10 KM");
  EXPECT_EQ(s.cash->text(), "$ 166");
  EXPECT_EQ(s.comfort->text(), "$ 145");
  // 2 x 95.6 = 191.2. The figure holds while at least 95.5 seconds are left, so the steps above
  // may use up no more than 0.1 seconds of the countdown.
  EXPECT_EQ(s.timeBonus->text(), "$ 191");
  // 166 + 145 + 191. With the mid stop the store then holds 1000 + 166 + 502 = 1668.
  EXPECT_EQ(s.total->text(), "$ 502");
  // The whole trip: the mid stop's 166 and this stop's 502.
  EXPECT_EQ(s.tripTotal->text(), "$ 668");
  EXPECT_EQ(r.w.store().read(keys::TotalCash), 1668);
  EXPECT_EQ(r.w.store().read(keys::OldCity), 0);
  EXPECT_EQ(r.w.store().read(keys::OldPath), 0);
  // The route's markers are put away; the final stop stays for the stops' own reset.
  EXPECT_FALSE(s.routes[0][0].pathSprite->activeSelf());
  EXPECT_FALSE(s.routes[0][0].pathPoints->activeSelf());
  EXPECT_FALSE(s.routes[0][0].midStop1->activeSelf());
  EXPECT_TRUE(s.routes[0][0].midStop1->child(0)->activeSelf());
  EXPECT_TRUE(s.routes[0][0].dropPoint->activeSelf());
  EXPECT_TRUE(s.pickPoints[0]->child(1)->activeSelf());

  s.manager->showlevelComplete();
  EXPECT_EQ(r.w.store().read(keys::TotalCash), 1668);

  // The next trip starts counting afresh: its completion alone, with no mid stop, is its whole.
  r.s.inFrame(r.w.engine, [&] { s.manager->OnClickNext(); });
  r.s.inFrame(r.w.engine, [&] {
    r.w.store().write(keys::SelectedPath, 1);
    s.controller->_GameController(s.controller->savedCity(), 1);
    s.beginDropOff();
    s.manager->showlevelComplete();
  });
  EXPECT_TRUE(s.completePanel->activeSelf());
  // Compared with each other, not with a fixed sum, because the bonuses depend on the new trip; a
  // total carried over from the first trip would set them apart.
  EXPECT_EQ(s.tripTotal->text(), s.total->text());
}

TEST(Fares, TimeoutDuringTheDropOffFailsNothingAndTheCompletionPaysNoTimeBonus) {
  OnRoute r;
  TripScene& s = r.s;
  r.s.inFrame(r.w.engine, [&] { s.beginDropOff(); });
  r.w.engine.runFor(96.0);
  EXPECT_FALSE(s.failedPanel->activeSelf()) << "the bus had arrived";

  r.s.inFrame(r.w.engine, [&] { s.manager->showlevelComplete(); });
  EXPECT_TRUE(s.completePanel->activeSelf());
  EXPECT_EQ(s.timeBonus->text(), "$ 0");
  // The fee of 166 and full comfort, 100 x 1.75 = 175; with no time left, the third part is 0.
  EXPECT_EQ(s.total->text(), "$ " + std::to_string(166 + 175));
  EXPECT_EQ(r.w.store().read(keys::TotalCash), 1000 + 166 + 175);
}

TEST(Fares, AFailedTripPaysNothingMoreAndItsCountdownStaysStopped) {
  OnRoute r;
  TripScene& s = r.s;
  r.w.engine.runFor(96.0);
  ASSERT_TRUE(s.failedPanel->activeSelf());
  // Tries the ways on from a failed trip in one frame. None may open another panel, restart the
  // countdown or change the cash.
  r.s.inFrame(r.w.engine, [&] {
    s.manager->ShowMid();
    s.manager->OnClickContinue();
    s.beginDropOff();
    s.manager->showlevelComplete();
    s.manager->OnClickNext();
    s.manager->OnClickResume();
  });
  EXPECT_TRUE(s.failedPanel->activeSelf());
  EXPECT_FALSE(s.midPanel->activeSelf());
  EXPECT_FALSE(s.completePanel->activeSelf());
  EXPECT_FALSE(s.timer->isTimeStart);
  EXPECT_EQ(r.w.store().read(keys::TotalCash), 1000);
}

TEST(Fares, CompletionRecordsTheTripsCityAndRouteAsListIndexes) {
  struct Case {
    int city, route;
  };
  // City and route differ in every case, so swapped writes fail; a dropped write leaves 7.
  for (const Case c : {Case{3, 2}, Case{2, 1}, Case{4, 2}}) {
    SCOPED_TRACE(std::to_string(c.city) + "/" + std::to_string(c.route));
    TripWorld w;
    w.store().write(keys::CurrentLevel, c.city);
    w.store().write(keys::OldCity, 7);
    w.store().write(keys::OldPath, 7);
    w.load();
    w.trip.inFrame(w.engine, [&] {
      w.store().write(keys::SelectedPath, c.route);
      w.trip.controller->_GameController(c.city, c.route);
      w.trip.beginDropOff();
      w.trip.manager->showlevelComplete();
    });
    ASSERT_TRUE(w.trip.completePanel->activeSelf());
    // Cities and routes count from 1 and the saved indexes from 0, so city 3, route 2 is stored as
    // 2 and 1.
    EXPECT_EQ(w.store().read(keys::OldCity), c.city - 1);
    EXPECT_EQ(w.store().read(keys::OldPath), c.route - 1);
  }
}

TEST(Fares, CashSaturatesAtTheIntegerLimit) {
  OnRoute r;
  // Replaces the 1000 from OnRoute. The mid stop's 166 would pass the limit by 66, so the cash
  // pins, and the completion then adds to a full balance without wrapping.
  r.w.store().write(keys::TotalCash, kMax - 100);
  r.s.inFrame(r.w.engine, [&] { r.s.manager->ShowMid(); });
  EXPECT_EQ(r.w.store().read(keys::TotalCash), kMax);
  r.s.inFrame(r.w.engine, [&] {
    r.s.manager->OnClickContinue();
    r.s.beginDropOff();
    r.s.manager->showlevelComplete();
  });
  EXPECT_EQ(r.w.store().read(keys::TotalCash), kMax);
}

}  // namespace
