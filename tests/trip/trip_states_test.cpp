// Every button and key of a trip, in every state it can be pressed in and at the awkward
// moments (the seconds between the final stop and its panel, during the fades), on the real
// gameplay scene. Each row says where the trip stands, what the player does, and what the
// player must then find: a panel alone on the screen, or a bus that drives. Only what a
// player can see or feel is looked at (panels, HUD, the veil, the door, the gear, the cash,
// the gas), so the rows read the same whoever keeps the trip's state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bus/fade_veil.h"
#include "city/city_conditions.h"
#include "city/conditions.h"
#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/input/input.h"
#include "scenes/trip_steps.h"
#include "trip/game_manager.h"
#include "trip/timer.h"

namespace {

using content::test::GameRig;

constexpr const char* kPanels[] = {"PausePanel",       "MidStopPanel", "LevelCompletePanel",
                                   "LevelFailedPanel", "LoadingPanel", "RouteSelectionPanel"};

/// Where a row starts.
enum class At {
  ToFirstStop,    // driving to the first stop after the intro
  RouteList,      // standing in the first stop, the route list up
  Boarding,       // 1 s into the boarding
  BoardingFade,   // 13 s into the boarding, the screen black
  OnRoute,        // driving the route after the boarding
  Reversing,      // driving the route in reverse
  MidStop,        // the mid-stop panel up
  DropOff,        // 1 s into the drop-off at the final stop, no panel yet
  Complete,       // the frame the completion panel opens, the drop-off's fade still dark
  FailedInTime,   // the countdown ran out on the route
  FailedComfort,  // comfort ran out on the route
  Paused,         // the pause panel over the route
};

/// The real game in the gameplay scene of city 1, route 1.
struct Trip {
  GameRig rig{{{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"TotalCash", 100}}};

  eng::Input& input() { return rig.engine.service<eng::Input>(); }
  game::PlayerController& bus() { return *content::test::busController(rig); }
  game::Timer& countdown() { return *content::test::levelController(rig)->timer(); }
  const game::CityPaths& route() { return *content::test::route(rig, 1); }
  int cash() { return rig.read("TotalCash"); }

  void key(eng::Key k) {
    input().pressKey(k);
    rig.frames(1);
    input().releaseKey(k);
    rig.frames(1);
  }
  void press(const std::string& button) { EXPECT_EQ(rig.press(button), eng::PressResult::Pressed) << button; }
  bool until(const std::function<bool()>& done, double seconds) { return rig.runUntil(done, seconds); }
  /// The countdown reaches zero at its next step.
  void runOutOfTime() { countdown().gameTime = 0.f; }
  /// The text of the label called `name` (its row may carry the same name).
  std::string label(const char* name) {
    for (const auto& o : rig.scene().objects()) {
      const auto* text = o->alive() && o->name() == name ? o->getComponent<eng::Text>() : nullptr;
      if (text) return text->text();
    }
    ADD_FAILURE() << "no label " << name;
    return {};
  }

  /// The panels shown now.
  std::vector<std::string> panels() {
    std::vector<std::string> shown;
    for (const char* p : kPanels) {
      if (rig.shown(p)) shown.emplace_back(p);
    }
    return shown;
  }
  float veil() {
    const auto* v = rig.scene().findObjectOfType<game::FadeVeil>();
    return v ? v->alpha() : 0.f;
  }
  bool doorShut() {
    const eng::AnimationController* door = bus().doorOpenAnim.get();
    const auto* clip = door ? door->clip<eng::DoorSwingClip>() : nullptr;
    return clip && clip->isClosed();
  }
  int gear() { return content::test::shownBus(rig)->getComponent<eng::VehicleController>()->travelDirection(); }
  float forwardSpeed() {
    const eng::SceneObject& b = *content::test::shownBus(rig);
    return glm::dot(b.getComponent<eng::Rigidbody>()->velocity(), b.transform().forward());
  }
  /// Holds the gas for one second of game time; true when the bus answered by moving off.
  bool answersTheGas() {
    const float before = std::fabs(forwardSpeed());
    input().setAxis(eng::kAxisVertical, 1.f);
    rig.seconds(1.0);
    const float after = forwardSpeed();
    input().clearAxis(eng::kAxisVertical);
    return after > before + 0.5f;
  }

  void reach(At at) {
    rig.load(game::kGamePlayScene);
    ASSERT_TRUE(content::test::waitForControls(rig));
    if (at == At::ToFirstStop) return;
    content::test::standAt(rig, *content::test::firstStop(rig));
    ASSERT_TRUE(until([&] { return rig.shown("RouteSelectionPanel"); }, 2.0));
    if (at == At::RouteList) return;
    press(content::test::routeButton(1));
    ASSERT_TRUE(until([&] { return bus().iSCutScene; }, 2.0));
    if (at == At::Boarding) return rig.seconds(1.0);
    if (at == At::BoardingFade) return rig.seconds(13.0);
    ASSERT_TRUE(content::test::waitForControls(rig, 25.0));
    if (at == At::OnRoute) return;
    if (at == At::Reversing) {
      key(eng::Key::G);
      ASSERT_TRUE(until([&] { return gear() == -1; }, 3.0));
      return;
    }
    if (at == At::Paused) return press("DrivingHud/Pause");
    if (at == At::FailedInTime || at == At::FailedComfort) {
      if (at == At::FailedInTime) runOutOfTime();
      if (at == At::FailedComfort) bus().pessengerComfort = 0.f;
      ASSERT_TRUE(until([&] { return rig.shown("LevelFailedPanel"); }, 2.0));
      return;
    }
    if (at == At::MidStop) {
      content::test::standAt(rig, *route().midStop1);
      ASSERT_TRUE(until([&] { return rig.shown("MidStopPanel"); }, 2.0));
      return;
    }
    content::test::standAt(rig, *route().pessengerDropPoint);
    ASSERT_TRUE(until([&] { return bus().iSCutScene; }, 2.0));
    if (at == At::DropOff) return rig.seconds(1.0);
    ASSERT_TRUE(until([&] { return rig.shown("LevelCompletePanel"); }, 6.0));
  }
};

/// What the player must find `after` seconds of game time past the action.
struct Expect {
  enum class Kind {
    Drives,    // no panel; HUD up, the gas moves the bus, the screen clear, the door shut, no
               // station ambience, time at full speed
    Panel,     // `panel` alone on the screen
    CutScene,  // no panel and no HUD: the stop's cut scene goes on
  } kind = Kind::Drives;
  std::string panel;
  /// The gear once the player drives again: 1 forward, -1 reverse.
  int gear = 1;
};

struct Row {
  const char* what;
  At at;
  std::function<void(Trip&)> act;
  double after;
  Expect expect;
};

void back(Trip& t) { t.key(eng::Key::Escape); }
void nothing(Trip&) {}

void expectDrives(Trip& t, int gear) {
  const std::vector<std::string> shown = t.panels();
  EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown.front());
  EXPECT_TRUE(t.rig.shown("DrivingHud"));
  EXPECT_FALSE(t.bus().iSCutScene);
  EXPECT_LT(t.veil(), 0.05f) << "the screen is not left dark";
  EXPECT_TRUE(t.doorShut());
  EXPECT_EQ(t.rig.read("IsStationBackground"), 0) << "no station ambience while driving";
  EXPECT_FLOAT_EQ(t.rig.engine.time().timeScale(), 1.f);
  EXPECT_EQ(t.gear(), gear);
  // A second of game time under a held clock is days of frames: no gas test then.
  if (gear == 1 && t.rig.engine.time().timeScale() == 1.f) {
    EXPECT_TRUE(t.answersTheGas());
  }
}

void check(const Row& row) {
  SCOPED_TRACE(row.what);
  Trip t;
  t.reach(row.at);
  if (::testing::Test::HasFatalFailure()) return;
  const int cashBefore = t.cash();
  row.act(t);
  // Over the seconds that follow, at most one panel at any moment.
  for (int i = 0; i < static_cast<int>(row.after * 60.0); ++i) {
    t.rig.frames(1);
    ASSERT_LE(t.panels().size(), 1u) << "at " << i / 60.0 << " s";
  }
  switch (row.expect.kind) {
    case Expect::Kind::Panel:
      EXPECT_EQ(t.panels(), std::vector<std::string>{row.expect.panel});
      EXPECT_FALSE(t.rig.shown("FirstTripHint")) << "no first-trip hint over the panel's buttons";
      if (row.expect.panel != "LevelCompletePanel" && row.expect.panel != "MidStopPanel") {
        EXPECT_EQ(t.cash(), cashBefore) << "nothing is paid";
      }
      break;
    case Expect::Kind::CutScene:
      EXPECT_TRUE(t.panels().empty());
      EXPECT_FALSE(t.rig.shown("DrivingHud"));
      EXPECT_TRUE(t.bus().iSCutScene);
      break;
    case Expect::Kind::Drives: expectDrives(t, row.expect.gear); break;
  }
}

void checkAll(const std::vector<Row>& rows) {
  for (const Row& row : rows) check(row);
}

const Expect kDrives{};
const Expect kCutScene{Expect::Kind::CutScene, ""};
Expect shows(const char* panel) { return Expect{Expect::Kind::Panel, panel}; }

// --- driving and the pause panel -------------------------------------------------------------

TEST(TripStates, DrivingAndThePausePanel) {
  checkAll({
      {"to the first stop: back pauses", At::ToFirstStop, back, 0.5, shows("PausePanel")},
      {"to the first stop: pause, back resumes", At::ToFirstStop, [](Trip& t) { back(t); back(t); }, 0.5, kDrives},
      {"paused: resume", At::Paused, [](Trip& t) { t.press("PausePanel/Card/OnClickResume"); }, 0.5, kDrives},
      {"paused: restart drives from the start", At::Paused, [](Trip& t) { t.press("PausePanel/Card/OnClickRestart"); },
       1.0, kDrives},
      {"paused: main menu", At::Paused, [](Trip& t) { t.press("PausePanel/Card/OnClickHome"); }, 0.5,
       shows("LoadingPanel")},
      {"reversing, paused and resumed: the gear stays", At::Reversing,
       [](Trip& t) {
         back(t);
         t.press("PausePanel/Card/OnClickResume");
       },
       0.5, Expect{Expect::Kind::Drives, "", -1}},
  });
}

// --- the first stop ------------------------------------------------------------------------

TEST(TripStates, RouteListAndBoarding) {
  checkAll({
      {"route list: back pauses", At::RouteList, back, 0.5, shows("PausePanel")},
      {"route list: paused, main menu", At::RouteList,
       [](Trip& t) {
         back(t);
         t.press("PausePanel/Card/OnClickHome");
       },
       0.5, shows("LoadingPanel")},
      {"route list: paused, restart drives from the start", At::RouteList,
       [](Trip& t) {
         back(t);
         t.press("PausePanel/Card/OnClickRestart");
       },
       1.0, kDrives},
      {"boarding: back does nothing", At::Boarding, back, 0.5, kCutScene},
      {"boarding: the trip goes on to the driving", At::Boarding, nothing, 21.0, kDrives},
  });
}

// Back on the route list and back again (or RESUME) return to the list as it was: time held,
// no driving HUD, and a route still starts the boarding.
TEST(TripStates, ResumingOverTheRouteListBringsTheListBack) {
  for (const bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "resume button" : "back key");
    Trip t;
    t.reach(At::RouteList);
    back(t);
    ASSERT_EQ(t.panels(), std::vector<std::string>{"PausePanel"});
    if (byButton) {
      t.press("PausePanel/Card/OnClickResume");
    } else {
      back(t);
    }
    t.rig.frames(10);
    EXPECT_EQ(t.panels(), std::vector<std::string>{"RouteSelectionPanel"});
    EXPECT_FALSE(t.rig.shown("DrivingHud"));
    EXPECT_FLOAT_EQ(t.rig.engine.time().timeScale(), game::GameManager::kRouteListTimeScale);
    t.press(content::test::routeButton(1));
    EXPECT_TRUE(t.until([&] { return t.bus().iSCutScene && t.panels().empty(); }, 2.0)) << "the boarding begins";
  }
}

// --- mid stop ----------------------------------------------------------------------------

TEST(TripStates, MidStop) {
  checkAll({
      {"mid stop: back does nothing", At::MidStop, back, 0.5, shows("MidStopPanel")},
      {"mid stop: continue", At::MidStop, [](Trip& t) { t.press("MidStopPanel/Card/OnClickContinue"); }, 1.2,
       kDrives},
      // One rule for every hand-back: forward.
      {"backed into the mid stop: continue drives forward", At::Reversing,
       [](Trip& t) {
         content::test::standAt(t.rig, *t.route().midStop1);
         ASSERT_TRUE(t.until([&] { return t.rig.shown("MidStopPanel"); }, 2.0));
         t.press("MidStopPanel/Card/OnClickContinue");
       },
       1.2, kDrives},
  });
}

// --- the final stop and the completion panel ---------------------------------------------

TEST(TripStates, DropOffAndCompletion) {
  checkAll({
      {"drop-off: back does nothing", At::DropOff, back, 0.5, kCutScene},
      {"drop-off: the completion panel comes", At::DropOff, nothing, 5.0, shows("LevelCompletePanel")},
      {"completion: back does nothing", At::Complete, back, 0.5, shows("LevelCompletePanel")},
      {"completion at once: next trip, during the drop-off's fade", At::Complete,
       [](Trip& t) { t.press("LevelCompletePanel/Card/OnClickNext"); }, 1.2, kDrives},
      {"completion at once: restart, and 12 s on", At::Complete,
       [](Trip& t) { t.press("LevelCompletePanel/Card/OnClickRestart"); }, 12.0, kDrives},
      {"completion: menu", At::Complete, [](Trip& t) { t.press("LevelCompletePanel/Card/OnClickHome"); }, 0.2,
       shows("LoadingPanel")},
  });
}

TEST(TripStates, LeavingACompletedTripEndsItsStationAmbience) {
  for (const char* button : {"LevelCompletePanel/Card/OnClickHome", "LevelCompletePanel/Card/OnClickRestart",
                             "LevelCompletePanel/Card/OnClickNext"}) {
    SCOPED_TRACE(button);
    Trip t;
    t.reach(At::Complete);
    t.press(button);
    EXPECT_EQ(t.rig.read("IsStationBackground"), 0);
  }
}

TEST(TripStates, TheCountdownRunningOutBetweenTheFinalStopAndItsPanel) {
  Trip t;
  t.reach(At::DropOff);
  const int cashBefore = t.cash();
  t.runOutOfTime();
  bool failedShown = false;
  for (int i = 0; i < 60 * 6; ++i) {
    t.rig.frames(1);
    failedShown |= t.rig.shown("LevelFailedPanel");
    ASSERT_LE(t.panels().size(), 1u);
  }
  // The bus had arrived: the trip completes, without a time bonus.
  EXPECT_FALSE(failedShown);
  ASSERT_EQ(t.panels(), std::vector<std::string>{"LevelCompletePanel"});
  EXPECT_EQ(t.label("timeBouns"), "$ 0");
  const std::string total = t.label("totalRevenue");
  ASSERT_EQ(total.rfind("$ ", 0), 0u) << total;
  EXPECT_EQ(t.cash(), cashBefore + std::stoi(total.substr(2)));
}

TEST(TripStates, TryAgainAfterTheCountdownRanOutDuringTheBoardingLeavesNothingOfIt) {
  Trip t;
  t.reach(At::Boarding);
  t.runOutOfTime();
  ASSERT_TRUE(t.until([&] { return t.rig.shown("LevelFailedPanel"); }, 2.0));
  t.press("LevelFailedPanel/Card/OnClickRestart");
  // The boarding's timeline (fade at 12 s, hand-over at 20.7 s) was the old trip's.
  float darkest = 0.f;
  for (int i = 0; i < 60 * 25; ++i) {
    t.rig.frames(1);
    darkest = std::max(darkest, t.veil());
    ASSERT_LE(t.panels().size(), 1u);
  }
  EXPECT_LT(darkest, 0.05f);
  expectDrives(t, 1);
}

// --- failure is final ----------------------------------------------------------------------

TEST(TripStates, AFailedTripIsLeftOnlyByTryAgainOrMenu) {
  const auto standIn = [](Trip& t, eng::SceneObject* stop) {
    content::test::standAt(t.rig, *stop);
    t.rig.seconds(0.5);
    content::test::standAt(t.rig, *stop);
  };
  checkAll({
      {"failed in time: back does nothing", At::FailedInTime, back, 0.5, shows("LevelFailedPanel")},
      {"failed in time: try again", At::FailedInTime, [](Trip& t) { t.press("LevelFailedPanel/Card/OnClickRestart"); },
       1.0, kDrives},
      {"failed in time: menu", At::FailedInTime, [](Trip& t) { t.press("LevelFailedPanel/Card/OnClickHome"); }, 0.2,
       shows("LoadingPanel")},
      {"failed in time: into a mid stop", At::FailedInTime,
       [&](Trip& t) { standIn(t, t.route().midStop1.get()); }, 2.0, shows("LevelFailedPanel")},
      {"failed in time: into the final stop", At::FailedInTime,
       [&](Trip& t) { standIn(t, t.route().pessengerDropPoint.get()); }, 7.0, shows("LevelFailedPanel")},
      {"failed on comfort: into the final stop", At::FailedComfort,
       [&](Trip& t) { standIn(t, t.route().pessengerDropPoint.get()); }, 7.0, shows("LevelFailedPanel")},
  });
}

TEST(TripStates, AFailedTripsCountdownStaysStopped) {
  // Failed on comfort with time still on the clock, which a Continue would set running again.
  Trip t;
  t.reach(At::FailedComfort);
  content::test::standAt(t.rig, *t.route().midStop1);
  t.rig.seconds(1.0);
  // Whatever comes up at the stop, the player takes it.
  if (t.rig.shown("MidStopPanel")) t.press("MidStopPanel/Card/OnClickContinue");
  t.rig.seconds(2.0);
  EXPECT_TRUE(t.rig.shown("LevelFailedPanel"));
  EXPECT_FALSE(t.countdown().isTimeStart);
  EXPECT_EQ(t.label("mins"), "00");
  EXPECT_EQ(t.label("secs"), "00");
}

// "As it comes": each trip has its own start time and weather. NEXT TRIP brings the next trip's;
// RESTART drives the same trip again, the clock back at its start.
TEST(TripStates, EachTripHasItsOwnTimeAndWeatherAndARestartKeepsThem) {
  Trip t;
  auto& run = t.rig.engine.emplaceService<game::TripConditions>();  // nothing fixed
  const game::Conditions first = game::conditionsFor({}, 0), second = game::conditionsFor({}, 1);
  ASSERT_NE(first.startMinutes, second.startMinutes) << "the test needs two trips that differ";
  t.reach(At::Complete);
  const auto* city = t.rig.scene().findObjectOfType<game::CityConditions>();
  ASSERT_NE(city, nullptr);
  auto expectTrip = [&](const game::Conditions& c, double minutesIn) {
    EXPECT_EQ(city->conditions().startMinutes, c.startMinutes);
    EXPECT_EQ(city->conditions().weather, c.weather);
    EXPECT_EQ(t.label("Clock"), game::clockText(c.startMinutes + minutesIn));
    const bool wet = c.weather == game::Weather::Rain;
    EXPECT_EQ(city->rain.get()->activeSelf(), wet);
    for (const auto& w : city->wipers) EXPECT_EQ(w.get()->activeSelf(), wet);
  };
  {
    SCOPED_TRACE("the first trip");
    expectTrip(first, std::floor(city->clockMinutes() - first.startMinutes));
  }
  t.press("LevelCompletePanel/Card/OnClickNext");
  t.rig.seconds(1.0);
  {
    SCOPED_TRACE("next trip");
    expectTrip(second, 0);
  }
  t.rig.seconds(90.0);
  {
    SCOPED_TRACE("a minute and a half on");
    expectTrip(second, 1);
  }
  t.press("DrivingHud/Pause");
  t.press("PausePanel/Card/OnClickRestart");
  t.rig.seconds(1.0);
  {
    SCOPED_TRACE("restart");
    expectTrip(second, 0);
  }
  EXPECT_EQ(run.trips, 2u);
}

}  // namespace
