// The bus at its stops: route choice and boarding at the first stop, the drop-off at the final
// stop, the mid stops, and the cut-scene handover in each.
#include <gtest/gtest.h>

#include <optional>

#include "bus_scene.h"
#include "passengers/bus_stop.h"
#include "platform/physics/box_collider.h"
#include "platform/storage/save_store.h"
#include "trip/game_manager.h"

namespace {

using bus_test::BusScene;

/// Runs until game time `t` (frames of 1/60 s).
void runTo(BusScene& s, double t) {
  while (s.now() < t) s.frames(1);
}

TEST(FirstStop, RouteSelectedDecidesWhatStoppingDoes) {
  struct Case {
    int routeSelected;
    bool routePanel;
    bool boarding;
    int routeSelectedAfter;
  };
  const Case cases[] = {{0, true, false, 0}, {1, false, true, 2}, {2, false, false, 2}, {5, false, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routeSelected);
    BusScene s;
    s.write("RouteSelected", c.routeSelected);
    s.placeAt(s.start, 5.f, 0.f);  // at rest inside the volume, away from the box
    s.frames(3);
    EXPECT_EQ(s.read("HitTrigger"), 1);
    EXPECT_EQ(s.routePanel->activeSelf(), c.routePanel);
    EXPECT_EQ(s.hud->activeSelf(), !c.routePanel && !c.boarding);
    EXPECT_EQ(s.doorOpen(), c.boarding);
    EXPECT_EQ(s.pc->pickDropCount, c.boarding ? 1 : 0);
    EXPECT_EQ(s.read("RouteSelected"), c.routeSelectedAfter);
    if (c.routePanel) {
      EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1e-6f);
    }
  }
}

TEST(FirstStop, MissingRouteSelectedIsCreatedThenTheRoutePanelOpens) {
  BusScene s;
  s.write("RouteSelected", 2);
  s.placeAt(s.start, 5.f, 0.f);
  s.frames(3);
  // The store loses every key (a fresh or wiped save) while the bus stands in the stop.
  s.engine.setStore(std::make_unique<eng::MemorySaveStore>());
  s.engine.tick(eng::Clock::kFixedStep);
  EXPECT_TRUE(s.engine.store().hasKey("RouteSelected"));
  EXPECT_EQ(s.read("RouteSelected"), 0);
  EXPECT_FALSE(s.routePanel->activeSelf());
  s.engine.tick(eng::Clock::kFixedStep);
  EXPECT_TRUE(s.routePanel->activeSelf());
}

TEST(FirstStop, BoardingHandsTheRouteToTheStopAndRunsItsTimeline) {
  BusScene s;
  s.audio->setPaused(true);  // as the route panel leaves it
  s.write("RouteSelected", 1);
  s.placeAt(s.start, 5.f, 0.f);
  const double t0 = s.runUntil([&] { return s.doorOpen(); }, 1.0);
  ASSERT_TRUE(s.doorOpen());

  EXPECT_TRUE(s.inCutScene());
  EXPECT_FALSE(s.start.marker->activeSelf());
  EXPECT_EQ(s.read("RouteSelected"), 2);
  EXPECT_EQ(s.read("IsStationBackground"), 1);
  EXPECT_FALSE(s.paused());
  EXPECT_TRUE(s.start.busStop->isInvokeSit);
  EXPECT_EQ(s.start.busStop->tempList, s.wayPoints);
  EXPECT_EQ(s.start.busStop->seatsList, s.seats);
  s.frames(2);
  EXPECT_EQ(s.start.busStop->player.get(), s.bus);  // the armed stop captured the bus

  struct Mark {
    double at;
    bool fadedOut, sitting, doorOpen, controls;
  };
  const Mark marks[] = {
      {11.9, false, false, true, false}, {12.1, true, false, true, false}, {14.9, true, false, true, false},
      {15.1, false, true, true, false},  {17.1, false, true, true, false}, {17.3, false, true, false, false},
      {20.6, false, true, false, false}, {20.8, false, true, false, true},
  };
  for (const Mark& m : marks) {
    runTo(s, t0 + m.at);
    SCOPED_TRACE(m.at);
    EXPECT_EQ(s.fadedOut(), m.fadedOut);
    EXPECT_EQ(s.pc->sitPessenger, m.sitting);
    EXPECT_EQ(s.doorOpen(), m.doorOpen);
    EXPECT_EQ(s.playerHasControls(), m.controls);
  }
  EXPECT_EQ(s.read("IsStationBackground"), 0);
  // Still in the stop: boarding does not repeat.
  s.runFor(1.0);
  EXPECT_FALSE(s.doorOpen());
  EXPECT_EQ(s.read("RouteSelected"), 2);
}

TEST(FinalStop, DropOffCompletesAfterTwoSecondsAtRestOrFiveWhenParkedSquare) {
  struct Case {
    const char* how;
    double completion;
  };
  for (const Case c : {Case{"at rest in the volume", 2.0}, Case{"rolling square over the box", 5.0}}) {
    SCOPED_TRACE(c.how);
    BusScene s;
    s.chooseRoute();
    eng::SceneObject& rider = s.engine.scene().createObject("rider");
    s.pc->allPessengerList = {rider.handle()};
    s.pc->sitPessenger = true;
    s.finish.busStop->isInvokeSit = true;
    if (c.completion == 2.0) {
      s.placeAt(s.finish, 5.f, 90.f);
    } else {
      // Speed 2 keeps the stay rule out; the parking rule sees the bus within 1.5, square.
      s.placeAt(s.finish, -0.5f, 90.f, {2.f, 0.f, 0.f});
    }
    const double t0 = s.runUntil([&] { return s.doorOpen(); }, 1.0);
    ASSERT_TRUE(s.doorOpen());

    EXPECT_TRUE(s.inCutScene());
    EXPECT_FALSE(s.finish.marker->activeSelf());
    EXPECT_FALSE(s.pc->sitPessenger);
    EXPECT_FALSE(s.finish.busStop->isInvokeSit);
    EXPECT_TRUE(s.pc->allPessengerList.empty());
    ASSERT_EQ(s.finish.busStop->psg.size(), 1u);
    EXPECT_EQ(s.finish.busStop->psg[0].get(), &rider);
    EXPECT_TRUE(s.pc->isPessengerDrooped);

    runTo(s, t0 + 1.9);
    EXPECT_FALSE(s.fadedOut());
    runTo(s, t0 + c.completion - 0.1);
    EXPECT_FALSE(s.completePanel->activeSelf());
    runTo(s, t0 + c.completion + 0.1);
    EXPECT_TRUE(s.completePanel->activeSelf());
    EXPECT_TRUE(s.fadedOut());
    runTo(s, t0 + 6.1);
    EXPECT_FALSE(s.fadedOut());
    runTo(s, t0 + 10.1);
    EXPECT_TRUE(s.doorOpen());
    runTo(s, t0 + 10.3);
    EXPECT_FALSE(s.doorOpen());
    // The trip ends on the completion panel: the controls do not come back.
    runTo(s, t0 + 25.0);
    EXPECT_TRUE(s.pc->iSCutScene);
  }
}

TEST(FinalStop, LeavingAndComingBackStartsTheDropOffAgainOnlyOnceThePlayerDrives) {
  BusScene s;
  s.chooseRoute();
  s.placeAt(s.finish, 5.f, 90.f);
  s.frames(3);
  ASSERT_EQ(s.pc->pickDropCount, 1);
  s.frames(2);
  EXPECT_EQ(s.pc->pickDropCount, 1);  // still in the stop: no second sequence
  s.place({100.f, 0.f, -100.f});
  s.frames(3);
  EXPECT_EQ(s.pc->pickDropCount, 0);
  // Back while the drop-off still holds the trip: nothing starts again.
  s.placeAt(s.finish, 5.f, 90.f);
  s.frames(3);
  EXPECT_EQ(s.pc->pickDropCount, 0);
  // A new trip (Restart; the fixture shows the bus and the stop again itself).
  s.gm->OnClickRestart();
  s.bus->setActive(true);
  s.finish.object->setActive(true);
  s.chooseRoute();
  s.placeAt(s.finish, 5.f, 90.f);
  s.frames(3);
  EXPECT_EQ(s.pc->pickDropCount, 1);
}

TEST(MidStop, EachOfTheRoutesMidStopsIsServedAndPaidOncePerTrip) {
  BusScene s;
  s.chooseRoute();
  const int fee = BusScene::kRouteCash / 3;
  s.placeAt(s.mid1, 5.f, 0.f);
  s.frames(3);

  EXPECT_EQ(s.read("IsMidComplete"), 1);
  EXPECT_TRUE(s.midPanel->activeSelf());
  EXPECT_EQ(s.read("TotalCash"), fee);
  EXPECT_TRUE(s.pc->iSCutScene);
  EXPECT_TRUE(s.fadeCam->activeSelf());
  EXPECT_TRUE(s.doorOpen());
  EXPECT_EQ(s.read("IsStationBackground"), 1);
  EXPECT_FALSE(s.mid1.marker->activeSelf());
  EXPECT_EQ(s.mid1.busStop->newWayPoints, s.midWayPoints);
  EXPECT_EQ(s.mid1.busStop->newPsg.size(), 3u);  // three passengers step out

  // The trip flow's main canvas here is not the bus's HUD: the bus brings its HUD back itself.
  s.gm->MainCanvus = s.engine.scene().createObject("otherCanvas").handle();
  s.gm->OnClickContinue();
  s.frames(2);
  EXPECT_TRUE(s.playerHasControls());
  EXPECT_FALSE(s.doorOpen());  // shut as the bus drives off

  // The stop comes back while the bus still stands in it: served already, nothing happens.
  s.mid1.object->setActive(true);
  s.frames(5);
  EXPECT_FALSE(s.midPanel->activeSelf());
  EXPECT_EQ(s.read("TotalCash"), fee);
  EXPECT_FALSE(s.pc->iSCutScene);

  s.placeAt(s.mid2, 5.f, 0.f);
  s.frames(3);
  EXPECT_EQ(s.read("IsMidComplete"), 2);
  EXPECT_EQ(s.read("TotalCash"), 2 * fee);
  s.gm->OnClickContinue();

  // A mid stop of no route of this trip.
  s.placeAt(s.strayMid, 5.f, 0.f);
  s.frames(3);
  EXPECT_FALSE(s.midPanel->activeSelf());
  EXPECT_EQ(s.read("TotalCash"), 2 * fee);

  // A new trip (the bus is enabled again) serves the mid stops again.
  s.bus->setActive(false);
  s.bus->setActive(true);
  s.mid1.object->setActive(true);
  s.placeAt(s.mid1, 5.f, 0.f);
  s.frames(3);
  EXPECT_EQ(s.read("TotalCash"), 3 * fee);
}

TEST(MidStop, RollingSquareOverTheBoxServesNothingUntilTheBusIsAtRest) {
  // 56 km/h, and a crawl just above the rest limit: both still rolling.
  for (float speed : {15.5f, 1.5f * game::PlayerController::kRestSpeed}) {
    SCOPED_TRACE(speed);
    BusScene s;
    s.chooseRoute();
    s.placeAt(s.mid1, -0.5f, 3.f, {0.f, 0.f, speed});
    s.frames(3);
    EXPECT_EQ(s.read("IsMidComplete"), 0);
    EXPECT_FALSE(s.midPanel->activeSelf());
    EXPECT_TRUE(s.playerHasControls());
  }
  BusScene s;
  s.chooseRoute();
  s.placeAt(s.mid1, -0.5f, 3.f, {0.f, 0.f, 0.5f * game::PlayerController::kRestSpeed});
  s.frames(3);
  EXPECT_EQ(s.read("IsMidComplete"), 1);
  EXPECT_TRUE(s.midPanel->activeSelf());
}

// The bus's own trigger volumes (boarding waypoints, the driver's point) reach outside its body.
// Standing beside a stop with only such a volume inside it is not being at the stop.
TEST(AllStops, OnlyTheBusBodyInsideTheVolumeCounts) {
  struct Case {
    const char* name;
    bus_test::Stop BusScene::*stop;
  };
  const Case cases[] = {{"first", &BusScene::start}, {"final", &BusScene::finish}, {"mid", &BusScene::mid1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusScene s;
    s.chooseRoute();
    s.write("RouteSelected", 1);
    // A waypoint volume 1.85 m outside the body's left side, as on the real buses.
    eng::SceneObject& wayPoint = *s.wayPoints[0];
    wayPoint.transform().setLocalPosition({-(1.25f + 1.85f), 1.f, 0.f});
    wayPoint.addComponent<eng::BoxCollider>(glm::vec3(1.f), glm::vec3(0.f), true);
    const eng::Transform& stop = (s.*c.stop).object->transform();
    // The body's left side 0.4 m clear of the volume's right side (the volume is 6 wide).
    const float beside = 3.f + 0.4f + 1.25f;
    s.place(stop.position() + stop.right() * beside, stop.eulerAngles().y);
    s.frames(5);
    EXPECT_EQ(s.read("HitTrigger"), 0);
    EXPECT_FALSE(s.doorOpen());
    EXPECT_EQ(s.pc->pickDropCount, 0);
    EXPECT_EQ(s.read("IsMidComplete"), 0);
    EXPECT_TRUE(s.playerHasControls());

    // One more metre across and the body is in: the stop counts at once.
    s.place(stop.position() + stop.right() * (beside - 1.f), stop.eulerAngles().y);
    s.frames(3);
    EXPECT_TRUE(s.doorOpen()) << "the stop's sequence has begun";
    EXPECT_EQ(s.pc->pickDropCount, 1);
  }
}

TEST(MidStop, SavedChoiceOutsideTheCatalogueServesNothing) {
  struct Case {
    std::optional<int> city, route;
  };
  const Case cases[] = {{1, 9}, {1, 0}, {0, 1}, {-3, 1}, {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    BusScene s;
    if (c.city) s.write("CurrentLevel", *c.city);
    if (c.route) s.write("SelectedPath", *c.route);
    s.placeAt(s.mid1, 5.f, 0.f);
    s.frames(3);
    EXPECT_FALSE(s.midPanel->activeSelf());
    EXPECT_FALSE(s.pc->iSCutScene);
    EXPECT_EQ(s.read("TotalCash"), 0);
  }
}

}  // namespace
