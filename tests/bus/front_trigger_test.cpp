#include <gtest/gtest.h>

#include <cmath>

#include "traffic_fixture.h"

using traffic_test::blocked;
using traffic_test::Traffic;
using traffic_test::TrafficScene;

namespace {

/// Frames until `t` drives again; returns the game time at which that frame ended.
double whenResumed(TrafficScene& s, const Traffic& t, double maxSeconds = 10.0) {
  const double until = s.now() + maxSeconds;
  while (s.now() < until) {
    s.frame();
    if (!t.path->paused()) return s.now();
  }
  return -1.0;
}

TEST(FrontTrigger, TheBusHoldsTrafficUntilItLeavesThenHalfASecond) {
  TrafficScene s;
  Traffic car = s.car("car", 0.f);
  auto& bus = s.blocker("Player", 30.f);
  s.seconds(4.0);
  ASSERT_TRUE(blocked(car));
  for (auto* w : car.wheels) EXPECT_FALSE(w->getComponent<game::WheelRotation>()->enabled());
  // Its look-out reaches the bus's tail: the car stopped about 6.5 m short of it.
  const float stoppedAt = car.car->transform().position().z;
  EXPECT_NEAR(stoppedAt, 24.f - 6.5f, 0.3f);
  EXPECT_FLOAT_EQ(car.look->delay, -1.f);

  s.seconds(5.0);  // as long as the bus stays
  EXPECT_TRUE(blocked(car));
  EXPECT_FLOAT_EQ(car.car->transform().position().z, stoppedAt);

  bus.transform().setPosition({0.f, 0.f, 100.f});
  const double left = s.now();
  const double resumed = whenResumed(s, car);
  // Seen at the next step, counted down in 0.5 s of frames, then one more frame.
  EXPECT_GE(resumed - left, 0.5);
  EXPECT_LE(resumed - left, 0.5 + 2.0 / 60.0 + 0.02 + 1e-6);
  EXPECT_FLOAT_EQ(car.look->delay, -1.f);
  EXPECT_FALSE(car.body->isKinematic());
  for (auto* w : car.wheels) EXPECT_TRUE(w->getComponent<game::WheelRotation>()->enabled());
  s.seconds(1.0);
  EXPECT_GT(car.car->transform().position().z, stoppedAt + 6.f);
}

TEST(FrontTrigger, QueuesFormBehindTheBusAndDissolveOneByOne) {
  TrafficScene s;
  Traffic lead = s.car("lead", 20.f), second = s.car("second", 10.f), third = s.car("third", 0.f);
  auto& bus = s.blocker("Player", 45.f);
  s.seconds(6.0);
  for (const Traffic* t : {&lead, &second, &third}) EXPECT_TRUE(blocked(*t)) << t->car->name();
  const float gap1 = lead.car->transform().position().z - second.car->transform().position().z;
  const float gap2 = second.car->transform().position().z - third.car->transform().position().z;
  EXPECT_NEAR(gap1, 4.5f / 2 + 6.5f, 0.3f);
  EXPECT_NEAR(gap2, 4.5f / 2 + 6.5f, 0.3f);

  bus.setActive(false);  // gone from the road: its collider's exit comes at once
  const double t0 = s.now();
  double resumed[3] = {-1, -1, -1};
  const Traffic* queue[3] = {&lead, &second, &third};
  while (s.now() < t0 + 5.0) {
    s.frame();
    for (int i = 0; i < 3; ++i) {
      if (resumed[i] < 0 && !queue[i]->path->paused()) resumed[i] = s.now();
    }
  }
  ASSERT_GT(resumed[0], 0);
  EXPECT_NEAR(resumed[0] - t0, 0.5, 1.5 / 60.0);
  for (int i = 1; i < 3; ++i) {
    ASSERT_GT(resumed[i], 0) << i;
    // Each waits for the one ahead to move out of its volume, then half a second.
    EXPECT_GE(resumed[i] - resumed[i - 1], 0.5) << i;
    EXPECT_LE(resumed[i] - resumed[i - 1], 0.5 + 3.0 / 60.0 + 0.04) << i;
  }
}

class OtherTags : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherTags, NeverStopTraffic) {
  TrafficScene s;
  Traffic car = s.car("car", 0.f);
  s.blocker(GetParam(), 20.f, {2.f, 2.f, 2.f});
  s.seconds(4.0);
  EXPECT_FALSE(car.path->paused());
  EXPECT_GT(car.car->transform().position().z, 30.f) << "drove through";
}

INSTANTIATE_TEST_SUITE_P(Traffic, OtherTags, ::testing::Values("Untagged", "Passenger", "Start", "wayPoint", "player"));

TEST(FrontTrigger, OneOfTwoLeavingStillBlocksAfterTheCountdown) {
  TrafficScene s;
  Traffic car = s.car("car", 0.f);
  auto& bus = s.blocker("Player", 30.f);
  auto& other = s.blocker("Traffic", 26.25f, {2.f, 1.5f, 4.5f});  // tail level with the bus's
  s.seconds(4.0);
  ASSERT_TRUE(blocked(car));
  bus.setActive(false);
  EXPECT_FLOAT_EQ(car.look->delay, 0.5f) << "the countdown starts";
  // It runs out, the car is let go for a moment, and the one still there blocks it again.
  bool drove = false;
  for (int i = 0; i < 60; ++i) {
    s.frame();
    drove |= !car.path->paused();
  }
  EXPECT_TRUE(drove);
  EXPECT_TRUE(blocked(car));
  EXPECT_LT(car.car->transform().position().z, other.transform().position().z - 6.f);
}

TEST(FrontTrigger, AFrameLongerThanTheDelayEndsTheCountdownAtOnce) {
  TrafficScene s;
  Traffic car = s.car("car", 0.f);
  auto& bus = s.blocker("Player", 30.f);
  s.seconds(4.0);
  ASSERT_TRUE(blocked(car));
  bus.setActive(false);
  s.engine.time().setTimeScale(3.f);
  s.engine.tick(0.25);  // 0.75 s of game time in one frame
  EXPECT_LT(car.look->delay, 0.f);
  EXPECT_TRUE(car.path->paused());
  s.engine.tick(0.25);
  EXPECT_FALSE(car.path->paused());
  EXPECT_FLOAT_EQ(car.look->delay, -1.f);
}

// Physics and drawing skip what did not move; a car held in a queue must not look moved.
TEST(FrontTrigger, AHeldCarIsNotMovedFrameAfterFrame) {
  TrafficScene s;
  Traffic car = s.car("car", 0.f);
  s.blocker("Player", 30.f);
  s.seconds(4.0);
  ASSERT_TRUE(blocked(car));
  const std::uint64_t held = car.car->transform().poseStamp();
  s.seconds(1.0);
  EXPECT_EQ(car.car->transform().poseStamp(), held);
}

TEST(FrontTrigger, PitchAndRollComeBackEveryFrame) {
  TrafficScene s;
  Traffic car = s.car("car", 0.f);
  s.frame();
  const glm::vec3 start = car.look->initRotation;
  EXPECT_NEAR(start.x, 0.f, 1e-3f);
  car.car->transform().setEulerAngles({12.f, 0.f, 7.f});  // knocked about
  s.frame();
  const glm::vec3 e = car.car->transform().eulerAngles();
  auto near0 = [](float deg) { return std::min(std::abs(deg), std::abs(360.f - deg)); };
  EXPECT_LT(near0(e.x - start.x), 1e-2f);
  EXPECT_LT(near0(e.z - start.z), 1e-2f);

  // The heading is the path's own, and it is kept.
  s.seconds(5.0);  // round the corner at the north end
  EXPECT_NEAR(car.car->transform().eulerAngles().y, car.look->initRotation.y, 1e-3f);
  EXPECT_LT(near0(car.car->transform().eulerAngles().x), 1e-2f);
}

}  // namespace
