/*
 * Plays restart, failure and completion against a save store that holds no route, an earlier route
 * or an out-of-range number, and checks what the manager then shows and logs. The tests write the
 * store first and load the scene afterwards, so startup meets the same values as the later clicks.
 * A missing route and an unusable one both leave the destination blank, but only the unusable one
 * is logged.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/timer.h"
#include "trip_scene.h"

namespace {

using triptest::TripScene;
using triptest::TripWorld;
namespace keys = game::keys;

TEST(SavedChoice, NoRouteEverChosenRestartSkipsTheRouteAndFailureShowsNoDestination) {
  TripWorld w;
  w.store().write(keys::CurrentLevel, 2);
  eng::LogCapture log(w.engine.log());
  w.load();
  TripScene& s = w.trip;
  ASSERT_FALSE(w.store().hasKey(keys::SelectedPath));
  // An arbitrary spot away from the start of city 2 at (200, 0, 0), so the position check below
  // proves that the restart moved the bus.
  s.buses[0]->transform().setPosition({1, 2, 3});

  s.inFrame(w.engine, [&] { s.manager->OnClickRestart(); });
  EXPECT_TRUE(glm::all(glm::epsilonEqual(s.buses[0]->transform().position(), TripScene::busStart(2), 1e-3f)));
  EXPECT_TRUE(s.pickPoints[1]->child(1)->activeSelf());
  for (const auto& city : s.routes) {
    for (const auto& route : city) {
      // A restart with a chosen route switches this marker on, so finding it still off shows that
      // no route was touched.
      EXPECT_FALSE(route.midStop1->child(0)->activeSelf());
      EXPECT_FALSE(route.pathSprite->activeSelf());
    }
  }

  s.inFrame(w.engine, [&] { s.manager->showLevelFailed(); });
  EXPECT_TRUE(s.failedPanel->activeSelf());
  EXPECT_EQ(s.failedCity->text(), "Berlin");
  EXPECT_EQ(s.failedEnd->text(), "");
  // Never having chosen a route is an ordinary state, not a damaged save.
  EXPECT_FALSE(log.contains("SelectedPath"));
}

TEST(SavedChoice, FailureBeforeTheRouteChoiceShowsTheRouteChosenLastOnThisDevice) {
  TripWorld w;
  w.store().write(keys::CurrentLevel, 1);
  w.store().write(keys::SelectedPath, 2);
  w.load();
  w.trip.manager->showLevelFailed();
  EXPECT_EQ(w.trip.failedCity->text(), "Madrid");
  // Route 2 of city 1 is destinations[0][1], which is Berlin.
  EXPECT_EQ(w.trip.failedEnd->text(), "Berlin");
}

TEST(SavedChoice, DamagedSavedNumbersReadAsNoChoiceAndAreLoggedOnce) {
  // Cities run from 1 to 4, routes from 1 to 2 and buses from 0 to 1, so 5, 3 and 2 are the first
  // values too high for their keys.
  struct Case {
    std::string_view key;
    std::int32_t value;
  };
  // The fixture's cities hold two routes and there are two buses.
  for (Case c : {Case{keys::CurrentLevel, 0}, Case{keys::CurrentLevel, 5}, Case{keys::CurrentLevel, -1},
                 Case{keys::CurrentLevel, 1 << 30}, Case{keys::SelectedPath, 5}, Case{keys::SelectedPath, -2},
                 Case{keys::SelectedPath, 3}, Case{keys::SelectedPlayer, 2}, Case{keys::SelectedPlayer, -1}}) {
    const std::string fragment = "\"" + std::string(c.key) + "\" = " + std::to_string(c.value);
    SCOPED_TRACE(fragment);
    TripWorld w;
    TripScene& s = w.trip;
    // A valid set goes in first and one key is then overwritten, so a failure can be traced to
    // that key alone.
    w.store().write(keys::CurrentLevel, 1);
    w.store().write(keys::SelectedPath, 1);
    w.store().write(keys::SelectedPlayer, 0);
    w.store().write(c.key, c.value);
    w.store().write(keys::IsMidComplete, 1);
    // Opened before the load, so a message logged during startup counts towards the single one
    // expected.
    eng::LogCapture log(w.engine.log());
    w.load();

    // Every decision point that reads the saved numbers, twice over.
    for (int round = 0; round < 2; ++round) {
      s.inFrame(w.engine, [&] {
        s.controller->_GameController(w.store().read(keys::CurrentLevel), w.store().read(keys::SelectedPath));
      });
      s.inFrame(w.engine, [&] { s.manager->ShowMid(); });
      s.inFrame(w.engine, [&] { s.manager->OnClickContinue(); });
      s.inFrame(w.engine, [&] { s.manager->showLevelFailed(); });
      s.inFrame(w.engine, [&] { triptest::completeTrip(*s.manager); });
      s.inFrame(w.engine, [&] { s.manager->OnClickRestart(); });
      s.inFrame(w.engine, [&] { triptest::completeTrip(*s.manager); });
      s.inFrame(w.engine, [&] { s.manager->OnClickNext(); });
      w.store().write(c.key, c.value);  // Next may have chosen a city from the destination
    }
    EXPECT_EQ(log.count(fragment), 1);

    if (c.key == keys::SelectedPlayer) {
      EXPECT_EQ(s.manager->player(), nullptr);
      EXPECT_FALSE(s.buses[0]->activeSelf());
      EXPECT_FALSE(s.buses[1]->activeSelf());
    } else {
      s.manager->showLevelFailed();
      EXPECT_EQ(s.failedEnd->text(), "");
    }
    // With a bad route the city number is still valid, so a blank starting city is expected only
    // here.
    if (c.key == keys::CurrentLevel) {
      EXPECT_EQ(s.failedCity->text(), "");
    }
  }
}

}  // namespace
