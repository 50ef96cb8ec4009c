#include <gtest/gtest.h>

#include "bus/player_controller.h"
#include "bus/traffic_fixture.h"
#include "city/crossing_walker.h"
#include "city/line_stop.h"
#include "city/road_rules_judge.h"
#include "city/traffic_lights.h"
#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/ui/text.h"

namespace {

using game::CrossingWalker;
using game::Light;
using game::TrafficLights;
using traffic_test::blocked;
using traffic_test::Traffic;
using traffic_test::TrafficScene;

/// The fixture's road (cars north along x = 0) meets a crossing area at z = 60 (lights, roads
/// 0 south, 1 east, 2 north, 3 west); a crossing for people on foot over road 0 at z = 50.5,
/// from x = -8 to x = 8, with someone waiting at its west end.
struct WalkScene : TrafficScene {
  TrafficLights* lights = nullptr;
  CrossingWalker* walker = nullptr;
  game::RoadRulesJudge* judge = nullptr;
  static constexpr float kCrossingZ = 50.5f;

  WalkScene() {
    auto& city = scene().createObject("CityRules");
    lights = &city.addComponent<TrafficLights>();
    lights->plan = game::SignalPlan(
        {{0, {0.f, 60.f}, {7.f, 7.f}, {{0, {0, -1}, 2}, {1, {1, 0}, 2}, {2, {0, 1}, 2}, {3, {-1, 0}, 2}}, true}});
    lights->crossings.push_back({0, 0, {-8.f, 0.15f, kCrossingZ}, {8.f, 0.15f, kCrossingZ}});
    auto& hud = scene().createObject("Hud");
    judge = &hud.addComponent<game::RoadRulesJudge>();
    auto& panel = scene().createObject("Notice", &hud);
    judge->notice = scene().createObject("Text", &panel).addComponent<eng::Text>();
    judge->lights = *lights;

    auto& f = scene().createObject("Walker");
    f.transform().setPosition({-8.f, 0.15f, kCrossingZ});
    auto& anim = f.addComponent<eng::AnimationController>();
    anim.addClip<eng::PassengerClip>();
    walker = &f.addComponent<CrossingWalker>();
    walker->lights = *lights;
    walker->judge = *judge;
    walker->anim = anim;
    walker->crossing = 0;
    walker->restSeconds = 2.f;
  }
  Light carsLight() const { return lights->lightFor(0, 0); }
  float walkerX() const { return walker->transform().position().x; }
};

TEST(CrossingWalker, StepsOutOnlyOnItsGreenAndReachesTheOtherSide) {
  WalkScene s;
  bool walkedOnGreen = false, crossed = false;
  for (int i = 0; i < 60 * 60 && !crossed; ++i) {
    s.frame();
    if (s.walker->walking() && s.carsLight() == Light::Green) walkedOnGreen = true;
    crossed = s.walkerX() > 7.5f && !s.walker->walking();
  }
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(walkedOnGreen) << "they wait while the cars have green";
  EXPECT_FALSE(s.lights->crossingBusy(0)) << "off the crossing once over";
  // Walking pace: 16 m in about 11.4 s; on the road at road level, on the pavement at the kerb.
  EXPECT_NEAR(s.walker->transform().position().y, 0.15f, 1e-4f);
}

TEST(CrossingWalker, WaitsForAVehicleComingAtTheCrossingAndTrafficWaitsForThem) {
  WalkScene s;
  // Until the pedestrians' green, then a car at 8 m/s 10 m short of the crossing: they wait.
  for (int i = 0; i < 6000 && !s.lights->mayCross(0); ++i) s.frame();
  ASSERT_TRUE(s.lights->mayCross(0));
  Traffic car = s.car("car", WalkScene::kCrossingZ - 14.f);
  s.lights->movers.emplace_back(*car.car);
  s.frame();
  s.frame();
  EXPECT_FALSE(s.lights->mayCross(0)) << "a car coming at it keeps them on the pavement";
  // One standing close by too: it may move off any moment.
  WalkScene u;
  for (int i = 0; i < 6000 && !u.lights->mayCross(0); ++i) u.frame();
  auto& parked = u.blocker("Traffic", WalkScene::kCrossingZ - 12.f);
  u.lights->movers.emplace_back(parked);
  u.frame();
  EXPECT_FALSE(u.lights->mayCross(0)) << "a vehicle standing near keeps them on the pavement";

  // Once they are walking, a car with the crossing on its loop stands short of it.
  WalkScene t;
  for (int i = 0; i < 6000 && !t.walker->walking(); ++i) t.frame();
  ASSERT_TRUE(t.walker->walking());
  Traffic other = t.car("car", WalkScene::kCrossingZ - 25.f);
  auto& stop = other.car->addComponent<game::LineStop>();
  stop.lines = {{{0.f, 0.f, WalkScene::kCrossingZ - 1.5f - 2.75f}, 0, 0, 0}};
  stop.lights = *t.lights;
  for (int i = 0; i < 60 * 3; ++i) t.frame();
  EXPECT_TRUE(blocked(other));
  EXPECT_LT(other.car->transform().position().z + 2.25f, WalkScene::kCrossingZ - 1.5f);
  for (int i = 0; i < 60 * 14; ++i) t.frame();
  EXPECT_GT(other.car->transform().position().z, WalkScene::kCrossingZ) << "drives on once they are over";
}

TEST(CrossingWalker, TheBusHittingSomeoneOnTheCrossingFailsTheTripWithItsOwnNotice) {
  WalkScene s;
  for (int i = 0; i < 6000 && !(s.walker->walking() && s.walkerX() > -4.f); ++i) s.frame();
  ASSERT_TRUE(s.walker->walking());
  auto& bus = s.scene().createObject("Bus");
  bus.setTag("Player");
  bus.transform().setPosition({s.walkerX() + 0.5f, 0.f, WalkScene::kCrossingZ - 12.f});
  auto& body = bus.addComponent<eng::Rigidbody>(12000.f);
  body.setUseGravity(false);
  bus.addComponent<eng::BoxCollider>(glm::vec3(2.5f, 3.f, 12.f), glm::vec3(0.f, 1.7f, 0.f));
  auto& pc = bus.addComponent<game::PlayerController>();
  for (int i = 0; i < 90 && s.judge->pedestriansStruck() == 0; ++i) {
    body.setVelocity({0.f, 0.f, 8.f});
    s.frame();
  }
  EXPECT_EQ(s.judge->pedestriansStruck(), 1);
  EXPECT_LE(pc.pessengerComfort, 0.f) << "the trip fails the way it does when comfort runs out";
  EXPECT_EQ(s.judge->notice->text(), game::RoadRulesJudge::kStruckNotice);
  for (int i = 0; i < 30; ++i) s.frame();
  EXPECT_EQ(s.judge->pedestriansStruck(), 1) << "once";
}

}  // namespace
