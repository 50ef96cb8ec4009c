// The guidance in the real gameplay scene: it leads to each stop of a trip in turn, marks the
// next stop on the map, plans again when the bus leaves the way, and after Next Trip leads from
// where the bus stands to the next city's first stop.
#include <gtest/gtest.h>

#include "art/game_art.h"
#include "hud/first_trip_hints.h"
#include "hud/guidance.h"
#include "hud/mini_map_controller.h"
#include "passengers/bus_stop.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "trip_steps.h"

namespace content::test {
namespace {

using eng::PressResult;

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class Guided : public ::testing::Test {
 protected:
  Guided() : rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"TotalCash", 100}}) { rig.load(game::kGamePlayScene); }

  game::Guidance& guide() { return *rig.object("DrivingHud")->getComponent<game::Guidance>(); }
  std::string line() { return rig.object("NextStop")->getComponent<eng::Text>()->text(); }
  /// The first trip's hint on screen, or "" when none shows.
  std::string hint() {
    return rig.shown("FirstTripHint") ? rig.object("FirstTripHint")->getComponentInChildren<eng::Text>()->text() : "";
  }
  eng::SceneObject& busObject() { return *shownBus(rig); }
  /// The way leads from near the bus to `stop`, and the next-stop marker stands on it.
  void expectLeadsTo(const eng::SceneObject& stop) {
    ASSERT_FALSE(guide().way().empty());
    EXPECT_TRUE(guide().target() == &stop);
    EXPECT_LT(flatDistance(guide().way().points().back(), stop.transform().position()), 0.5f);
    EXPECT_LT(flatDistance(guide().way().points().front(), busObject().transform().position()), 12.f);
    const eng::SceneObject* marker = rig.object("NextStopMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_LT(flatDistance(marker->transform().position(), stop.transform().position()), 0.01f);
  }
  void leaveStop(const eng::SceneObject& stop) {
    busObject().transform().setPosition(stop.transform().position() + stop.transform().forward() * 40.f);
    rig.frames(3);
  }

  GameRig rig;
};

TEST_F(Guided, LeadsToEachStopOfATripInTurnThenToTheNextCitysFirstStop) {
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& pickUp = *firstStop(rig);
  rig.frames(2);
  EXPECT_EQ(guide().goal(), game::Guidance::Goal::First);
  expectLeadsTo(pickUp);
  EXPECT_EQ(line(), game::Guidance::describe(game::Guidance::Goal::First, 0, 0, "Madrid", guide().boxGap()));
  EXPECT_TRUE(rig.shown("WayDot")) << "the way is drawn on the map";
  EXPECT_EQ(hint(), game::FirstTripHints::hintFor(game::Guidance::Goal::First, 1e3f)) << "the first trip teaches the way";

  // The next stop's own icon sits where the stop's icon does, drawn over it.
  rig.seconds(0.6);
  const auto& icons = game::MiniMapController::mapObjects();
  const eng::Image* stopIcon = nullptr;
  const eng::Image* nextIcon = nullptr;
  for (const game::MapObject& m : icons) {
    if (m.owner.get() == &pickUp) stopIcon = m.icon.get();
    if (m.owner.get() == rig.object("NextStopMarker")) nextIcon = m.icon.get();
  }
  ASSERT_TRUE(stopIcon && nextIcon);
  EXPECT_TRUE(nextIcon->object().activeInHierarchy());
  EXPECT_NE(nextIcon->sprite(), stopIcon->sprite());
  EXPECT_LT(glm::length(nextIcon->object().transform().position() - stopIcon->object().transform().position()), 0.01f);

  standAt(rig, pickUp);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  ASSERT_EQ(rig.press(routeButton(1)), PressResult::Pressed);
  ASSERT_TRUE(waitForControls(rig, 30.0));
  const game::CityPaths& r = *route(rig, 1);
  leaveStop(pickUp);

  const struct {
    const eng::SceneObject* stop;
    game::Guidance::Goal goal;
    const char* starts;
  } legs[] = {{r.midStop1.get(), game::Guidance::Goal::Mid, "Mid stop 1 of 2 \u00b7 "},
              {r.midStop2.get(), game::Guidance::Goal::Mid, "Mid stop 2 of 2 \u00b7 "},
              {r.pessengerDropPoint.get(), game::Guidance::Goal::Final, "Final stop, London \u00b7 "}};
  for (const auto& leg : legs) {
    SCOPED_TRACE(leg.starts);
    ASSERT_NE(leg.stop, nullptr);
    EXPECT_EQ(guide().goal(), leg.goal);
    expectLeadsTo(*leg.stop);
    EXPECT_EQ(line().rfind(leg.starts, 0), 0u) << line();
    EXPECT_EQ(hint(), game::FirstTripHints::hintFor(leg.goal, 1e3f));
    // The route's stops came onto the map after the marker: its icon is still drawn over them.
    EXPECT_TRUE(game::MiniMapController::mapObjects().back().owner.get() == rig.object("NextStopMarker"));
    standAt(rig, *leg.stop);
    if (leg.goal == game::Guidance::Goal::Mid) {
      ASSERT_TRUE(rig.runUntil([&] { return rig.shown("MidStopPanel"); }, 5.0));
      ASSERT_EQ(rig.press("MidStopPanel/Card/OnClickContinue"), PressResult::Pressed);
      ASSERT_TRUE(waitForControls(rig, 10.0));
      leaveStop(*leg.stop);
    }
  }
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("LevelCompletePanel"); }, 10.0));
  rig.frames(1);
  EXPECT_EQ(rig.read("FirstTripTaught"), 1) << "a completed first trip is remembered";

  // Next Trip: the bus stays at London's final stop; the way leads from there to Berlin's first.
  const glm::vec3 standing = busObject().transform().position();
  ASSERT_EQ(rig.press("LevelCompletePanel/Card/OnClickNext"), PressResult::Pressed);
  ASSERT_TRUE(rig.runUntil([&] { return playerDrives(rig); }, 5.0));
  rig.frames(2);
  EXPECT_EQ(guide().goal(), game::Guidance::Goal::First);
  expectLeadsTo(*levelController(rig)->pessengerPickPoints[1]);
  EXPECT_LT(flatDistance(guide().way().points().front(), standing), 12.f);
  EXPECT_EQ(line().rfind("First stop, Berlin \u00b7 ", 0), 0u) << line();
  EXPECT_GT(guide().wayLeft(), 100.f);
  EXPECT_EQ(hint(), "") << "hints belong to the first trip only";
}

TEST(FirstTripHints, NearAStopTheHintTurnsToStoppingInItsBox) {
  for (const auto goal : {game::Guidance::Goal::First, game::Guidance::Goal::Mid, game::Guidance::Goal::Final}) {
    SCOPED_TRACE(static_cast<int>(goal));
    const std::string far = game::FirstTripHints::hintFor(goal, game::FirstTripHints::kNearStop + 10.f);
    const std::string near = game::FirstTripHints::hintFor(goal, game::FirstTripHints::kNearStop);
    EXPECT_NE(far, near);
    EXPECT_NE(near.find("green box"), std::string::npos) << near;
  }
  EXPECT_EQ(game::FirstTripHints::hintFor(game::Guidance::Goal::None, 0.f), "");
}

TEST(FirstTripHints, ATurnCloseAheadTeachesItsSignalUnlessTheStopIsNearer) {
  using game::FirstTripHints;
  using game::Turn;
  const float far = FirstTripHints::kNearStop + 200.f;
  const auto goal = game::Guidance::Goal::Mid;
  struct Case {
    float wayLeft;
    Turn turn;
    std::string expected;
    Turn::Side signalled = Turn::Side::None;
  } cases[] = {
      {far, {Turn::Side::Left, FirstTripHints::kNearTurn}, FirstTripHints::kSignalLeftHint},
      {far, {Turn::Side::Right, 20.f}, FirstTripHints::kSignalRightHint},
      {far, {Turn::Side::Right, FirstTripHints::kNearTurn + 1.f}, FirstTripHints::hintFor(goal, far)},
      {far, {Turn::Side::None, 10.f}, FirstTripHints::hintFor(goal, far)},
      {FirstTripHints::kNearStop, {Turn::Side::Left, 10.f}, FirstTripHints::hintFor(goal, FirstTripHints::kNearStop)},
      // Once signalled, the hint stops asking for it; the wrong side still asks.
      {far, {Turn::Side::Right, 20.f}, FirstTripHints::kSignalOnHint, Turn::Side::Right},
      {far, {Turn::Side::Right, 20.f}, FirstTripHints::kSignalRightHint, Turn::Side::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FirstTripHints::hintFor(goal, c.wayLeft, c.turn, c.signalled), c.expected);
  }
}

TEST(FirstTripHints, APlayerWhoHasFinishedATripSeesNone) {
  GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"FirstTripTaught", 1}});
  rig.load(game::kGamePlayScene);
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(2);
  EXPECT_TRUE(rig.shown("NextStopBar")) << "the guidance itself stays";
  EXPECT_FALSE(rig.shown("FirstTripHint"));
}

// A failed trip leaves the driving screen under its panel: the hint must not sit on the card.
TEST(FirstTripHints, NoHintOverTheFailureOrThePausePanel) {
  GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}});
  rig.load(game::kGamePlayScene);
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(2);
  ASSERT_TRUE(rig.shown("FirstTripHint")) << "the first trip is taught";
  tripFlow(rig)->OnClickPause();
  rig.frames(2);
  EXPECT_FALSE(rig.shown("FirstTripHint")) << "paused";
  tripFlow(rig)->OnClickResume();
  rig.frames(2);
  EXPECT_TRUE(rig.shown("FirstTripHint"));
  tripFlow(rig)->showLevelFailed();
  rig.frames(2);
  EXPECT_TRUE(rig.shown("LevelFailedPanel"));
  EXPECT_FALSE(rig.shown("FirstTripHint")) << "failed";
}

TEST_F(Guided, AStopJustBehindTheBusIsReachedBackingUp) {
  ASSERT_TRUE(waitForControls(rig));
  const eng::SceneObject& stop = *firstStop(rig);
  eng::SceneObject& bus = busObject();
  bus.transform().setRotation(stop.transform().rotation());
  struct Case {
    const char* where;
    float past;  // metres beyond the stop along its way
    bool backUp;
  };
  const Case cases[] = {
      {"20 m past: back up", 20.f, true},
      {"90 m past: back up", 90.f, true},
      {"far past: round the block", 130.f, false},
      {"short of it", -30.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    bus.transform().setPosition(stop.transform().position() + stop.transform().forward() * c.past);
    rig.frames(3);
    EXPECT_EQ(guide().backingUp(), c.backUp);
    expectLeadsTo(stop);
    const bool saysBehind = line().ends_with(" behind");
    EXPECT_EQ(saysBehind, c.backUp) << line();
    if (c.backUp) {
      EXPECT_NEAR(guide().wayLeft(), c.past, 1.f) << "straight back, not round the block";
      EXPECT_EQ(rig.object("TurnArrow")->getComponent<eng::Image>()->sprite(), content::art::kTurnBack);
    } else {
      EXPECT_GT(guide().wayLeft(), std::abs(c.past) - 1.f);
    }
  }
}

// Stopped short of the box or just past it, the parking hint and the next-stop line give one
// distance: from the bus's end that leads to the box's nearest edge, in the same rounding.
TEST_F(Guided, TheParkingHintAndTheNextStopLineMeasureTheSameWayToTheBoxsEdge) {
  ASSERT_TRUE(waitForControls(rig));
  const eng::SceneObject& stop = *firstStop(rig);
  eng::SceneObject& bus = busObject();
  const float box = game::Guidance::boxHalfLength(*stop.child(1)), body = game::Guidance::busHalfLength(bus);
  ASSERT_GT(box, 5.f);
  ASSERT_GT(body, 5.f);
  struct Case {
    float past;  // metres beyond the stop's middle along its way
    const char* side;
  };
  for (const Case& c : {Case{-26.f, " ahead"}, Case{-21.4f, " ahead"}, Case{24.f, " behind"}}) {
    SCOPED_TRACE(c.past);
    bus.transform().setRotation(stop.transform().rotation());
    bus.transform().setPosition(stop.transform().position() + stop.transform().forward() * c.past);
    rig.frames(3);
    const float gap = std::abs(c.past) - box - body;
    EXPECT_NEAR(guide().boxGap(), gap, 0.6f);
    const std::string metres = game::Guidance::distanceText(guide().boxGap());
    EXPECT_TRUE(line().ends_with("\u00b7 " + metres + (c.past > 0.f ? " behind" : ""))) << line();
    ASSERT_TRUE(rig.shown("ParkingHint"));
    const std::string hint = rig.object("ParkingHint")->getComponentInChildren<eng::Text>()->text();
    EXPECT_NE(hint.find(metres + c.side), std::string::npos) << hint << " beside " << line();
  }
}

TEST_F(Guided, LeavingTheWayPlansItAgainFromWhereTheBusIs) {
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(2);
  const int plans = guide().plans();
  // Still on the way a few metres aside: no new plan.
  eng::SceneObject& bus = busObject();
  const glm::vec3 aside = bus.transform().right() * 4.f;
  bus.transform().setPosition(bus.transform().position() + aside);
  rig.frames(2);
  EXPECT_EQ(guide().plans(), plans);
  // Well off it, beyond the far side of the road: planned again from there, once, even though
  // the new way starts in the lane some metres from the bus.
  bus.transform().setPosition(bus.transform().position() - bus.transform().right() * 20.f);
  rig.frames(10);
  EXPECT_EQ(guide().plans(), plans + 1);
  EXPECT_LT(flatDistance(guide().way().points().front(), bus.transform().position()), 20.f);
  EXPECT_TRUE(guide().target() == firstStop(rig));
}

}  // namespace
}  // namespace content::test
