/*
 * Drives the trip through the manager's click handlers and checks what each leaves behind: saved
 * keys, panels, time scale, audio pause, countdown and the objects of the route. Most tests start
 * from a Trip, which loads the scene, chooses a route and moves the bus off its start, so that a
 * later reset or a missing one shows up in the position. Clicks mostly go through inFrame, which
 * runs them during an engine update and returns once that frame is over, so the checks see the
 * settled state. Delays are tested by running the clock to just before and just after the expected
 * moment.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "bus/player_controller.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/load_menu.h"
#include "trip/timer.h"
#include "trip/trip_flow.h"
#include "trip_scene.h"

namespace {

using game::GameManager;
using triptest::TripScene;
using triptest::TripWorld;
namespace keys = game::keys;

// Compares component by component with an absolute tolerance of 0.001, which absorbs float
// rounding in transforms.
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); }

/// A world in city `city` on route `route`, the bus driven away from its start.
struct Trip {
  // Must stay declared before s, because members are initialised in declaration order and s binds
  // to a part of w.
  TripWorld w;
  TripScene& s = w.trip;
  glm::vec3 drivenTo{};
  Trip(int city, int route) {
    w.store().write(keys::CurrentLevel, city);
    // The city is saved before the load because startup reads it, while the route is written
    // afterwards, as a choice made during play.
    w.load();
    s.inFrame(w.engine, [&] {
      w.store().write(keys::SelectedPath, route);
      s.controller->_GameController(city, route);
    });
    // For city 1 this is (100, 0, 0) + (40, 0, 60) = (140, 0, 60), clear of every city's start
    // place.
    drivenTo = TripScene::busStart(city) + glm::vec3(40, 0, 60);
    s.buses[0]->transform().setPosition(drivenTo);
    w.engine.runFor(2.0);
  }
  // The main canvas is left out on purpose: it is the driving display, and the tests check it
  // separately from the panels that replace it.
  std::vector<eng::SceneObject*> panels() const {
    return {s.pausePanel.get(), s.midPanel.get(), s.completePanel.get(),
            s.failedPanel.get(), s.loadingPanel.get(), s.routePanel.get()};
  }
  // Zero means the player is driving, and one means that a single panel is up with no other left
  // open beneath it.
  int panelsShown() const {
    int n = 0;
    for (auto* p : panels()) n += p->activeSelf() ? 1 : 0;
    return n;
  }
};

// A destination that is itself a starting city gives that city's 1-based number. London is not
// one, so there the result depends on the start: Berlin leads to 1, the other three to 2. Names
// must match exactly, so a trailing space or a lower-case letter gives 0, meaning no rule applies.
TEST(TripFlow, NextCityFollowsTheDestination) {
  struct Case {
    const char* destination;
    const char* start;
    std::int32_t next;
  };
  for (Case c : {Case{"Madrid", "Rome", 1}, Case{"Berlin", "Madrid", 2}, Case{"Vienna", "Berlin", 3},
                 Case{"Rome", "Vienna", 4}, Case{"London", "Madrid", 2}, Case{"London", "Berlin", 1},
                 Case{"London", "Vienna", 2}, Case{"London", "Rome", 2}, Case{"London", "Paris", 0},
                 Case{"London ", "Madrid", 0}, Case{"rome", "Madrid", 0}, Case{"", "", 0}}) {
    EXPECT_EQ(GameManager::NextCity(c.destination, c.start), c.next) << c.destination << " from " << c.start;
  }
}

TEST(TripFlow, NextStartsTheNextCityWhereTheBusStands) {
  struct Case {
    int city, route, next;
  };
  // Madrid -> London, Berlin -> London, Vienna -> Rome, Rome -> Vienna.
  for (Case c : {Case{1, 1, 2}, Case{2, 1, 1}, Case{3, 1, 4}, Case{4, 2, 3}}) {
    SCOPED_TRACE(c.city);
    Trip t(c.city, c.route);
    t.s.inFrame(t.w.engine, [&] { triptest::completeTrip(*t.s.manager); });
    t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickNext(); });

    EXPECT_EQ(t.w.store().read(keys::CurrentLevel), c.next);
    EXPECT_EQ(t.w.store().read(keys::NewPlay), 1);
    EXPECT_EQ(t.w.store().read(keys::RouteSelected), 0);
    // The new trip begins where the last one ended: after Madrid to London the bus stays at (140,
    // 0, 60) and is not moved to the start of city 2 at (200, 0, 0).
    EXPECT_TRUE(near(t.s.buses[0]->transform().position(), t.drivenTo));
    // Cities count from 1 and the vector from 0, hence the subtraction.
    EXPECT_TRUE(t.s.pickPoints[static_cast<std::size_t>(c.next - 1)]->activeSelf());
    // Unlike the bus, the waiting passengers do move to the next city; for city 2 they stand at
    // (205, 0, 0).
    EXPECT_TRUE(near(t.s.passengers->transform().position(), TripScene::busStart(c.next) + glm::vec3(5, 0, 0)));
    EXPECT_EQ(t.panelsShown(), 0);
    EXPECT_TRUE(t.s.mainCanvas->activeSelf());
    EXPECT_FLOAT_EQ(t.w.engine.time().timeScale(), 1.f);
    EXPECT_FALSE(t.s.timer->isTimeStart);
    EXPECT_EQ(t.s.mins->text(), "00");
  }
}

TEST(TripFlow, DestinationMatchingNoRuleKeepsTheCity) {
  TripWorld w;
  // Has to be changed before the load, since building the scene copies the names into the city
  // records. The trailing space makes NextCity return 0, and the saved city must then survive the
  // click instead of being overwritten with 0.
  w.trip.destinations[0][0] = "London ";
  w.store().write(keys::CurrentLevel, 1);
  w.load();
  w.store().write(keys::SelectedPath, 1);
  w.trip.controller->_GameController(1, 1);
  triptest::completeTrip(*w.trip.manager);
  w.trip.manager->OnClickNext();
  EXPECT_EQ(w.store().read(keys::CurrentLevel), 1);
}

TEST(TripFlow, RestartPutsTheBusBackAndTheRouteAway) {
  Trip t(2, 2);
  t.s.inFrame(t.w.engine, [&] { triptest::completeTrip(*t.s.manager); });
  // Lowered so that the value of 100 expected after the restart can only come from a reset.
  t.s.busController(0).pessengerComfort = 20.f;
  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickRestart(); });

  EXPECT_TRUE(t.s.buses[0]->activeSelf());
  EXPECT_TRUE(near(t.s.buses[0]->transform().position(), TripScene::busStart(2)));
  EXPECT_FLOAT_EQ(t.s.busController(0).pessengerComfort, 100.f);
  // City 2, route 2, with both indices counted from 0.
  const auto& route = t.s.routes[1][1];
  for (const auto* o : {route.pathPoints.get(), route.pathSprite.get(), route.dropPoint.get(),
                        route.midStop1.get(), route.midStop2.get()}) {
    EXPECT_FALSE(o->activeSelf()) << o->name();
  }
  // The stops are hidden but their markers are switched on again, ready to appear when the route
  // is next shown. The check works because activeSelf reports the child's own flag, whatever the
  // state of its parent.
  EXPECT_TRUE(route.midStop1->child(0)->activeSelf());
  EXPECT_TRUE(route.midStop2->child(0)->activeSelf());
  EXPECT_TRUE(t.s.pickPoints[1]->child(1)->activeSelf());
  EXPECT_EQ(t.w.store().read(keys::Restart), 1);
  EXPECT_EQ(t.w.store().read(keys::RouteSelected), 0);
  EXPECT_FALSE(t.s.controller->IsStart);
  EXPECT_EQ(t.panelsShown(), 0);
  EXPECT_TRUE(t.s.mainCanvas->activeSelf());
  // A further second of play would reveal a countdown that was still running after the restart.
  t.w.engine.runFor(1.0);
  EXPECT_EQ(t.s.mins->text(), "00");
  EXPECT_EQ(t.s.secs->text(), "00");
}

TEST(TripFlow, PauseTwiceChangesNothingMoreAndResumeRestores) {
  Trip t(1, 1);
  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickPause(); });
  // If the second pause stored the already slowed time scale as the one to return to, the resume
  // below would not bring back 1.
  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickPause(); });
  EXPECT_FLOAT_EQ(t.w.engine.time().timeScale(), GameManager::kPauseTimeScale);
  EXPECT_TRUE(t.s.pausePanel->activeSelf());
  EXPECT_EQ(t.panelsShown(), 1);
  EXPECT_FALSE(t.s.mainCanvas->activeSelf());

  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickResume(); });
  EXPECT_FLOAT_EQ(t.w.engine.time().timeScale(), 1.f);
  EXPECT_EQ(t.panelsShown(), 0);
  EXPECT_TRUE(t.s.mainCanvas->activeSelf());
}

TEST(TripFlow, HomeWhilePausedRestoresTimeAtOnceAndLoadsTheMenuTwoSecondsLater) {
  Trip t(1, 1);
  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickPause(); });
  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickHome(); });
  // Checked before the clock runs on: the scale has to be normal during the wait for the menu, not
  // just once the menu is loaded.
  EXPECT_FLOAT_EQ(t.w.engine.time().timeScale(), 1.f);
  EXPECT_TRUE(t.s.loadingPanel->activeSelf());
  EXPECT_EQ(t.panelsShown(), 1);
  // Together with the 0.2 s below, this brackets the two-second delay between 1.9 and 2.1 s after
  // the click.
  t.w.engine.runFor(1.9);
  EXPECT_EQ(t.w.menuBuilds, 0);
  EXPECT_EQ(t.w.engine.scene().name(), game::kGamePlayScene);
  t.w.engine.runFor(0.2);
  EXPECT_EQ(t.w.menuBuilds, 1);
  EXPECT_EQ(t.w.engine.scene().name(), game::kMainMenuScene);
}

TEST(TripFlow, RouteSelectionFreezesTimeUntilARouteIsChosen) {
  TripWorld w;
  w.store().write(keys::CurrentLevel, 1);
  w.load();
  w.trip.inFrame(w.engine, [&] { w.trip.manager->ShowRouteSelection(); });
  EXPECT_TRUE(w.trip.routePanel->activeSelf());
  // The clock is slowed to a millionth of its speed, not stopped; the float comparison is tight
  // enough to reject zero.
  EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 1e-6f);
}

TEST(TripFlow, PanelsSwitchTheGlobalAudioPause) {
  Trip t(1, 1);
  auto& audio = t.w.engine.service<eng::AudioSystem>();
  // The steps share one trip and each starts from the state the previous one left, so their order
  // matters: a resume needs the pause before it, and next needs the completion.
  struct Step {
    const char* name;
    std::function<void(GameManager&)> op;
    bool paused;
  };
  // The route panel in this scene has no buttons, so the choice is sent to the flow as an event.
  // Home follows a failure and keeps the audio paused while the menu is loading.
  const std::vector<Step> steps = {
      {"route list", [](GameManager& g) { g.ShowRouteSelection(); }, true},
      {"route chosen", [&](GameManager& g) { g.flow()->handle(game::TripEvent::RouteChosen); }, false},
      {"pause", [](GameManager& g) { g.OnClickPause(); }, true},
      {"resume", [](GameManager& g) { g.OnClickResume(); }, false},
      {"mid stop", [](GameManager& g) { g.ShowMid(); }, true},
      {"continue", [](GameManager& g) { g.OnClickContinue(); }, false},
      {"completion", [](GameManager& g) { triptest::completeTrip(g); }, true},
      {"next", [](GameManager& g) { g.OnClickNext(); }, false},
      {"failure", [](GameManager& g) { g.showLevelFailed(); }, true},
      {"restart", [](GameManager& g) { g.OnClickRestart(); }, false},
      {"failure again", [](GameManager& g) { g.showLevelFailed(); }, true},
      {"home", [](GameManager& g) { g.OnClickHome(); }, true},
  };
  for (const Step& step : steps) {
    t.s.inFrame(t.w.engine, [&] { step.op(*t.s.manager); });
    EXPECT_EQ(audio.paused(), step.paused) << step.name;
  }
}

TEST(TripFlow, HornPlays) {
  Trip t(1, 1);
  // The fixture turns playOnAwake off, so the horn is silent until the click.
  EXPECT_FALSE(t.s.manager->busHorn->isPlaying());
  t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickHorn(); });
  EXPECT_TRUE(t.s.manager->busHorn->isPlaying());
}

TEST(TripFlow, RateUsOpensTheConfiguredStorePage) {
  for (bool configured : {true, false}) {
    SCOPED_TRACE(configured);
    TripWorld w;
    if (configured) {
      w.engine.emplaceService<eng::Settings>(
          eng::Settings::Values{{std::string(eng::setting_keys::StoreGamePage), "https://store.example/game"}});
    }
    auto& app = w.engine.service<eng::Application>();
    // Reports success without opening anything, so the test never leaves the process and only the
    // recorded addresses are compared.
    app.setUrlOpener([](const std::string&) { return true; });
    w.load();
    w.trip.manager->OnClickRateUs();
    EXPECT_EQ(app.openedURLs(), configured ? std::vector<std::string>{"https://store.example/game"}
                                           : std::vector<std::string>{});
  }
}

TEST(TripFlow, ContinueGivesTheBusBackAndRetiresTheServedMidStop) {
  for (int served : {1, 2}) {
    SCOPED_TRACE(served);
    Trip t(1, 2);
    game::PlayerController& bus = t.s.busController(0);
    auto* body = t.s.buses[0]->getComponent<eng::Rigidbody>();
    // The bus's mid-stop arrival: cut scene, door open, served stop recorded.
    bus.iSCutScene = true;
    bus.pickDropCount = 1;
    bus.followCam->setActive(false);
    bus.followCam->getComponent<eng::FollowCamera>()->setEnabled(false);
    bus.fadeCam->setActive(true);
    body->setKinematic(true);
    t.w.store().write(keys::IsStationBackground, 1);
    // The value names the stop being served, 1 or 2, and Continue uses it to decide which of the
    // two to retire.
    t.w.store().write(keys::IsMidComplete, served);
    t.s.inFrame(t.w.engine, [&] { t.s.manager->ShowMid(); });
    EXPECT_FALSE(t.s.timer->isTimeStart);

    t.s.inFrame(t.w.engine, [&] { t.s.manager->OnClickContinue(); });
    EXPECT_FALSE(bus.iSCutScene);
    EXPECT_EQ(bus.pickDropCount, 0);
    EXPECT_TRUE(bus.followCam->activeSelf());
    // The follow camera was switched off twice over, as an object and as a component, and needs
    // both back to follow the bus again.
    EXPECT_TRUE(bus.followCam->getComponent<eng::FollowCamera>()->enabled());
    EXPECT_FALSE(bus.fadeCam->activeSelf());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(t.s.timer->isTimeStart);
    EXPECT_FALSE(t.s.midPanel->activeSelf());
    EXPECT_TRUE(t.s.mainCanvas->activeSelf());
    EXPECT_EQ(t.w.store().read(keys::IsStationBackground), 0);

    const auto& route = t.s.routes[0][1];
    const auto& servedStop = served == 1 ? route.midStop1 : route.midStop2;
    const auto& otherStop = served == 1 ? route.midStop2 : route.midStop1;
    EXPECT_FALSE(servedStop->activeSelf());
    // The stop disappears for the rest of this trip, yet its marker is switched back on for the
    // next time the route is used.
    EXPECT_TRUE(servedStop->child(0)->activeSelf());
    EXPECT_TRUE(otherStop->activeSelf());
    // Back to 0, so the stop just served is no longer recorded as waiting for a Continue.
    EXPECT_EQ(t.w.store().read(keys::IsMidComplete), 0);
  }
}

}  // namespace
