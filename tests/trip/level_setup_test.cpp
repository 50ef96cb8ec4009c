/*
 * Checks the state of the trip scene right after loading and after a route or city is chosen. The
 * tests write the saved choices first, load the world, and then call the controller directly and
 * read buses, stops, timer and labels. City and route arguments count from 1 while the fixture's
 * lists count from 0; the saved player is already a list index.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "bus/player_controller.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/timer.h"
#include "platform/ui/text.h"
#include "trip_scene.h"

namespace {

using triptest::TripScene;
using triptest::TripWorld;
namespace keys = game::keys;

// Compares each component within a millimetre; the message prints `a`, the measured position.
void expectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-3f))) << a.x << "," << a.y << "," << a.z;
}

TEST(LevelSetup, SceneStartShowsTheChosenBusAtTheCityStartBeforeTheFlowLooksItUp) {
  // The result must not depend on which of the two objects is built first.
  for (bool managerFirst : {true, false}) {
    SCOPED_TRACE(managerFirst ? "manager built first" : "controller built first");
    TripWorld w;
    w.trip.managerFirst = managerFirst;
    w.store().write(keys::CurrentLevel, 3);
    w.store().write(keys::SelectedPlayer, 1);
    w.load();
    TripScene& s = w.trip;

    EXPECT_FALSE(s.buses[0]->activeSelf());
    ASSERT_TRUE(s.buses[1]->activeSelf());
    expectNear(s.buses[1]->transform().position(), TripScene::busStart(3));
    EXPECT_NEAR(s.buses[1]->transform().localEulerAngles().y, TripScene::busStartHeading(3), 1e-3f);
    expectNear(s.driver->transform().position(), TripScene::busStart(3) + glm::vec3(0, 0, 5));
    expectNear(s.passengers->transform().position(), TripScene::busStart(3) + glm::vec3(5, 0, 0));
    EXPECT_TRUE(s.pickPoints[2]->activeSelf());
    EXPECT_FALSE(s.pickPoints[0]->activeSelf());
    EXPECT_EQ(s.manager->player(), s.buses[1].get());
    EXPECT_FALSE(s.controller->IsStart);
    EXPECT_FALSE(s.timer->isTimeStart);
    EXPECT_EQ(s.mins->text(), "00");
    EXPECT_EQ(s.secs->text(), "00");
    EXPECT_EQ(w.store().read(keys::SpwanPointsGenrated), 0);
    // Reading 0 alone could also mean that the key is absent; this shows that the 0 was really
    // written.
    EXPECT_TRUE(w.store().hasKey(keys::SpwanPointsGenrated));
  }
}

TEST(LevelSetup, ChoosingARouteRestoresComfortAndShowsItsObjectsAndStartsTheCountdown) {
  TripWorld w;
  w.store().write(keys::CurrentLevel, 2);
  w.trip.gameTime = 300.f;
  w.load();
  TripScene& s = w.trip;
  s.busController(0).pessengerComfort = 60.f;
  // SelectedPath is not written in this test, so the route shown has to come from the arguments:
  // 2, 2 is routes[1][1].
  s.inFrame(w.engine, [&] { s.controller->_GameController(2, 2); });

  EXPECT_FLOAT_EQ(s.busController(0).pessengerComfort, 100.f);
  const auto& chosen = s.routes[1][1];
  for (const auto* o : {chosen.pathPoints.get(), chosen.pathSprite.get(), chosen.midStop1.get(),
                        chosen.midStop2.get(), chosen.dropPoint.get()}) {
    EXPECT_TRUE(o->activeSelf()) << o->name();
  }
  EXPECT_FALSE(s.routes[1][0].pathSprite->activeSelf());
  EXPECT_TRUE(s.timer->isTimeStart);
  EXPECT_FLOAT_EQ(s.timer->gameTime, 300.f);
  EXPECT_EQ(s.mins->text(), "05");
  EXPECT_EQ(s.secs->text(), "00");
  const auto& points = s.controller->routePoints();
  // The list has eight entries even for a route with fewer points, and an entry may be empty, as
  // the fourth is here. Code that walks it has to test each one.
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points[0].get()->name(), "Waypoint2_2");
  EXPECT_FALSE(points[3]);
}

TEST(LevelSetup, OutOfRangeCityOnlyMovesTheReferenceInstantAndCityPartKeepsThePlacedBus) {
  TripWorld w;
  w.store().write(keys::CurrentLevel, 1);
  w.load();
  TripScene& s = w.trip;
  // Moves the clock away from zero, so that the check of `t` below can tell a fresh reference
  // instant from an untouched one.
  w.engine.runFor(1.0);
  // An offset from the start position makes any new placing of the bus visible.
  const glm::vec3 busAt = s.buses[0]->transform().position() + glm::vec3(7, 0, 7);
  s.buses[0]->transform().setPosition(busAt);
  s.busController(0).pessengerComfort = 40.f;

  // City 5 lies past the last one. Comfort, route objects and countdown must stay as they were;
  // only `t` takes the current time.
  s.controller->_GameController(5, 2);
  EXPECT_NEAR(s.timer->t, w.engine.time().time(), 1e-4);
  EXPECT_FLOAT_EQ(s.busController(0).pessengerComfort, 40.f);
  EXPECT_FALSE(s.routes[0][1].pathSprite->activeSelf());
  EXPECT_FALSE(s.timer->isTimeStart);

  // Route 0 means that no route is chosen: the city's pick point appears and comfort returns to
  // 100, but the countdown stays off and the bus is not moved.
  s.controller->_GameController(2, 0);
  expectNear(s.buses[0]->transform().position(), busAt);
  EXPECT_TRUE(s.pickPoints[1]->activeSelf());
  EXPECT_FLOAT_EQ(s.busController(0).pessengerComfort, 100.f);
  EXPECT_FALSE(s.timer->isTimeStart);
}

}  // namespace
