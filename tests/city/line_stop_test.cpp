#include <gtest/gtest.h>

#include "bus/traffic_fixture.h"
#include "city/line_stop.h"
#include "city/traffic_lights.h"

namespace {

using game::Light;
using game::SignalPlan;
using traffic_test::blocked;
using traffic_test::Traffic;
using traffic_test::TrafficScene;

/// The fixture's road (cars drive north along x = 0) crossed at z = 60 by a road running east,
/// with lights or without; the cars' loop arrives on road 0 (from the south).
struct CrossingScene : TrafficScene {
  game::TrafficLights* lights = nullptr;
  /// The crossing starts at z = 53; a 4.5 m car's middle stands 2.75 m short of it.
  static constexpr float kEdgeZ = 53.f;
  static constexpr float kLineZ = kEdgeZ - 2.75f;

  explicit CrossingScene(bool signalled) {
    game::Junction j{0, {0.f, 60.f}, {7.f, 7.f}, {{0, {0, -1}, 2}, {1, {1, 0}, 2}, {2, {0, 1}, 2}, {3, {-1, 0}, 2}}, signalled};
    if (!signalled) j.approaches = {{0, {0, -1}, 2}, {1, {1, 0}, 2}, {3, {-1, 0}, 2}};  // a T, road 0 its stem
    auto& city = scene().createObject("CityRules");
    lights = &city.addComponent<game::TrafficLights>();
    lights->plan = SignalPlan({j});
  }
  Traffic obeying(const std::string& name, float z) {
    Traffic t = car(name, z);
    auto& stop = t.car->addComponent<game::LineStop>();
    stop.lines = {{{0.f, 0.f, kLineZ}, 0, 0}};
    stop.lights = *lights;
    lights->movers.emplace_back(*t.car);
    return t;
  }
  Light northLight() const { return lights->lightFor(0, 0); }
  /// Runs until the light for the cars is `l` at its start.
  void until(Light l) {
    for (int i = 0; i < 6000 && northLight() == l; ++i) frame();
    for (int i = 0; i < 6000 && northLight() != l; ++i) frame();
  }
};

TEST(LineStop, TrafficStandsAtTheLineOnRedAndAmberAndQueuesBehind) {
  CrossingScene s(true);
  s.until(Light::Amber);
  Traffic first = s.obeying("first", 25.f);
  Traffic second = s.obeying("second", 8.f);
  // Through amber and red: both stand, the first at the line, the second behind it.
  bool sawRedWhileWaiting = false;
  while (s.northLight() != Light::Green) {
    s.frame();
    if (s.northLight() == Light::Red && blocked(first)) sawRedWhileWaiting = true;
  }
  EXPECT_TRUE(sawRedWhileWaiting);
  const float front = first.car->transform().position().z;
  EXPECT_LE(front, CrossingScene::kLineZ);
  EXPECT_GE(front, CrossingScene::kLineZ - game::LineStop::kReach - 0.2f);
  EXPECT_LT(second.car->transform().position().z, front - 4.5f);
  EXPECT_TRUE(blocked(second));
  // Green: both cross.
  s.seconds(6.0);
  EXPECT_GT(first.car->transform().position().z, 70.f);
  EXPECT_GT(second.car->transform().position().z, CrossingScene::kLineZ);
}

TEST(LineStop, ACarArrivingOnGreenDrivesThrough) {
  CrossingScene s(true);
  s.until(Light::Green);
  Traffic car = s.obeying("car", 40.f);
  s.seconds(3.0);
  EXPECT_GT(car.car->transform().position().z, 62.f);
}

// Every lit lens shows exactly while its phase shows its colour, frame by frame over two cycles.
TEST(TrafficLights, EachLitLensShowsWhileItsColourDoes) {
  CrossingScene s(true);
  std::vector<std::pair<game::TrafficLights::Lamp, eng::SceneObject*>> lamps;
  for (int phase = 0; phase < s.lights->plan.phases(0); ++phase) {
    for (const Light l : {Light::Red, Light::Amber, Light::Green}) {
      auto& lit = s.scene().createObject("Lit");
      s.lights->lamps.push_back({0, phase, l, lit});
      lamps.emplace_back(s.lights->lamps.back(), &lit);
    }
  }
  int switches = 0;
  bool wasOn = lamps.front().second->activeSelf();
  for (int i = 0; i < static_cast<int>(s.lights->plan.cycle(0) * 2 * 60); ++i) {
    s.frame();
    const double now = s.engine.time().time();
    for (const auto& [lamp, object] : lamps) {
      ASSERT_EQ(object->activeSelf(), s.lights->plan.phaseLight(0, lamp.phase, now) == lamp.shows) << "at " << now;
    }
    switches += lamps.front().second->activeSelf() != wasOn;
    wasOn = lamps.front().second->activeSelf();
  }
  EXPECT_GE(switches, 4);
}

TEST(LineStop, WithoutLightsASideRoadGivesWayToTrafficOnTheMainRoad) {
  CrossingScene s(false);
  // The cars arrive on the side road (road 0 is the stem of this T); a bus comes along the
  // main road from the east.
  Traffic car = s.obeying("car", 30.f);
  auto& bus = s.blocker("Player", 0.f, {2.5f, 3.f, 12.f});
  bus.transform().setPosition({45.f, 0.f, 62.f});
  s.lights->movers.emplace_back(bus);
  // The bus drives west along z = 62 at 10 m/s through the junction.
  bool waited = false;
  for (int i = 0; i < 60 * 12; ++i) {
    glm::vec3 p = bus.transform().position();
    p.x -= 10.f / 60.f;
    bus.transform().setPosition(p);
    s.frame();
    if (blocked(car) && car.car->transform().position().z < CrossingScene::kLineZ) waited = true;
    // Never in the crossing together.
    if (std::abs(p.x) < 9.f) EXPECT_LT(car.car->transform().position().z + 2.25f, CrossingScene::kEdgeZ);
  }
  EXPECT_TRUE(waited);
  EXPECT_GT(car.car->transform().position().z, 70.f) << "goes once the way is clear";
}

}  // namespace
