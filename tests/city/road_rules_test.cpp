#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bus/player_controller.h"
#include "city/road_rules_judge.h"
#include "city/traffic_lights.h"
#include "city/turn_signals.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace {

using game::Light;
using game::RoadRulesJudge;
using game::TurnSignals;
using Side = TurnSignals::Side;

/// A crossing at the origin (roads 0 south, 1 east, 2 north, 3 west), with or without lights,
/// and a bus the test moves by hand: from the south, heading north.
struct RulesScene {
  eng::Engine engine;
  game::TrafficLights* lights = nullptr;
  TurnSignals* signals = nullptr;
  RoadRulesJudge* judge = nullptr;
  game::PlayerController* bus = nullptr;
  eng::Text* notice = nullptr;
  glm::vec3 at{0.f, 0.f, -60.f};
  float heading = 0.f;

  explicit RulesScene(bool signalled = true) {
    engine.registerScene("T", [signalled, this](eng::Scene& s) {
      auto& city = s.createObject("CityRules");
      lights = &city.addComponent<game::TrafficLights>();
      lights->plan = game::SignalPlan(
          {{0, {0.f, 0.f}, {7.f, 7.f}, {{0, {0, -1}, 2}, {1, {1, 0}, 2}, {2, {0, 1}, 2}, {3, {-1, 0}, 2}}, signalled}});
      auto& hud = s.createObject("Hud");
      signals = &hud.addComponent<TurnSignals>();
      judge = &hud.addComponent<RoadRulesJudge>();
      auto& panel = s.createObject("Notice", &hud);
      notice = &s.createObject("Text", &panel).addComponent<eng::Text>();
      judge->lights = *lights;
      judge->signals = *signals;
      judge->notice = *notice;
      auto& b = s.createObject("Bus");
      b.setTag("Player");
      bus = &b.addComponent<game::PlayerController>();
    });
    engine.loadScene("T");
    place();
    frame();
  }
  void place() {
    bus->object().transform().setPosition(at);
    bus->object().transform().setEulerAngles({0.f, heading, 0.f});
  }
  void frame() { engine.tick(1.0 / 60.0); }
  Light light() const { return lights->lightFor(0, 0); }
  /// Waits where it stands until the light from the south has just turned to `l`.
  void waitFor(Light l) {
    for (int i = 0; i < 6000 && light() == l; ++i) frame();
    for (int i = 0; i < 6000 && light() != l; ++i) frame();
  }
  /// Drives `metres` at 10 m/s, turning `degrees` on the way (positive to the right).
  void drive(float metres, float degrees = 0.f) {
    const int frames = static_cast<int>(metres / (10.f / 60.f));
    for (int i = 0; i < frames; ++i) {
      heading += degrees / static_cast<float>(frames);
      const float h = glm::radians(heading);
      at += glm::vec3(std::sin(h), 0.f, std::cos(h)) * (10.f / 60.f);
      place();
      frame();
    }
  }
  /// From the south up to the line, into the crossing turning `degrees`, and out of it.
  void crossTurning(float degrees) {
    drive(std::max(0.f, -8.f - at.z - 6.f));
    drive(14.f, degrees);
    drive(15.f);
  }
  bool noticeShows(const char* words) const {
    return notice->text() == words && notice->object().transform().parent()->object().activeSelf();
  }
};

TEST(RoadRules, CrossingTheLineOnRedCostsComfortAndSaysSoForAWhile) {
  struct Case {
    Light light;
    float cost;
  } cases[] = {{Light::Red, RoadRulesJudge::kRedLightCost}, {Light::Green, 0.f}, {Light::Amber, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.light));
    RulesScene s;
    s.drive(40.f);  // to 20 m short of the crossing
    s.waitFor(c.light);
    s.drive(30.f);  // the front into the crossing and the middle through it
    EXPECT_FLOAT_EQ(s.bus->pessengerComfort, 100.f - c.cost);
    EXPECT_EQ(s.judge->redLightsRun(), c.cost > 0.f ? 1 : 0);
    EXPECT_EQ(s.noticeShows(RoadRulesJudge::kRedLightNotice), c.cost > 0.f);
  }
  RulesScene s;
  s.drive(40.f);
  s.waitFor(Light::Red);
  s.drive(30.f);
  ASSERT_TRUE(s.noticeShows(RoadRulesJudge::kRedLightNotice));
  for (int i = 0; i < 60 * (RoadRulesJudge::kNoticeSeconds + 0.2f); ++i) s.frame();
  EXPECT_FALSE(s.notice->object().transform().parent()->object().activeSelf());
}

TEST(RoadRules, ATurnNeedsItsOwnSignalAndTheSignalCancelsAfterIt) {
  struct Case {
    const char* what;
    float degrees;
    Side signal;
    float cost;
  } cases[] = {
      {"right, signalled right", 90.f, Side::Right, 0.f},
      {"left, signalled left", -90.f, Side::Left, 0.f},
      {"right, no signal", 90.f, Side::None, RoadRulesJudge::kNoSignalCost},
      {"right, signalled left", 90.f, Side::Left, RoadRulesJudge::kNoSignalCost},
      {"straight on, no signal", 0.f, Side::None, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RulesScene s(false);  // no lights: only the signal matters
    s.drive(20.f);
    if (c.signal == Side::Left) s.signals->OnClickLeftSignal();
    if (c.signal == Side::Right) s.signals->OnClickRightSignal();
    s.crossTurning(c.degrees);
    EXPECT_FLOAT_EQ(s.bus->pessengerComfort, 100.f - c.cost);
    EXPECT_EQ(s.judge->turnsWithoutSignal(), c.cost > 0.f ? 1 : 0);
    EXPECT_EQ(s.noticeShows(RoadRulesJudge::kNoSignalNotice), c.cost > 0.f);
    // Turned its way: off by itself. Turned the other way or not at all: still on.
    const bool turnedItsWay = (c.signal == Side::Right && c.degrees > 0.f) || (c.signal == Side::Left && c.degrees < 0.f);
    EXPECT_EQ(s.signals->side(), turnedItsWay ? Side::None : c.signal);
  }
}

TEST(TurnSignals, ASidePressedAgainGoesOffAndTheOtherSideTakesOver) {
  RulesScene s(false);
  EXPECT_EQ(s.signals->side(), Side::None);
  s.signals->OnClickLeftSignal();
  EXPECT_EQ(s.signals->side(), Side::Left);
  s.signals->OnClickRightSignal();
  EXPECT_EQ(s.signals->side(), Side::Right);
  // It blinks: lit and dark in turn, each for half a period.
  int lit = 0, frames = 0;
  const int twoBlinks = static_cast<int>(std::lround(4 * TurnSignals::kBlinkHalf * 60));
  for (; frames < twoBlinks; ++frames) {
    s.frame();
    lit += s.signals->lampLit() ? 1 : 0;
  }
  EXPECT_NEAR(lit, frames / 2, 2);
  s.signals->OnClickRightSignal();
  EXPECT_EQ(s.signals->side(), Side::None);
  EXPECT_FALSE(s.signals->lampLit());
  // A signal on a straight drive stays on.
  s.signals->OnClickLeftSignal();
  s.drive(30.f);
  EXPECT_EQ(s.signals->side(), Side::Left);
}

}  // namespace
