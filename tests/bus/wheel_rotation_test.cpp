/*
 * Measures how far a wheel turns between two rendered frames, first alone under several time
 * scales, then on a traffic car held up by a standing bus. Both tests save the wheel's local
 * rotation, tick the engine and compare the two rotations through spinDegrees.
 */
#include <gtest/gtest.h>

#include "traffic_fixture.h"

using traffic_test::TrafficScene;

namespace {

// Undoing the earlier rotation leaves only the turn made since. The angle carries no direction, so
// a wheel spinning backwards would give the same result.
float spinDegrees(const eng::SceneObject& wheel, glm::quat before) {
  const glm::quat turn = glm::inverse(before) * wheel.transform().localRotation();
  return glm::degrees(glm::angle(turn));
}

struct SpinCase {
  float timeScale;
  float degreesPerFrame;
};

class WheelSpin : public ::testing::TestWithParam<SpinCase> {};

// Per rendered frame, not per second; only the route list's exact frozen scale stops it.
TEST_P(WheelSpin, TwentyDegreesAFrameUnlessFrozen) {
  TrafficScene s;
  auto& wheel = s.scene().createObject("wheel");
  wheel.addComponent<game::WheelRotation>();
  s.frame();
  s.engine.time().setTimeScale(GetParam().timeScale);
  const glm::quat before = wheel.transform().localRotation();
  s.frame();
  EXPECT_NEAR(spinDegrees(wheel, before), GetParam().degreesPerFrame, 1e-2f);
  // About its own x axis.
  const glm::vec3 axle = wheel.transform().localRotation() * glm::vec3(1, 0, 0);
  EXPECT_NEAR(axle.x, 1.f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Traffic, WheelSpin,
                         ::testing::Values(SpinCase{1.f, 20.f}, SpinCase{0.001f, 20.f}, SpinCase{0.000001f, 0.f},
                                           SpinCase{0.0000011f, 20.f}, SpinCase{0.f, 20.f}));

TEST(WheelSpin, StopsWhileTheCarIsBlockedAndTurnsAgainAfter) {
  TrafficScene s;
  auto car = s.car("car", 0.f);
  auto& bus = s.blocker("Player", 30.f);
  // The bus's rear face is at z = 24 and the look-out volume reaches 6.5 m ahead of the car. Even
  // from the path's start at z = -10 that is 27.5 m, about 3.4 s at 8 m/s, so 4 s is enough to
  // meet it.
  s.seconds(4.0);
  ASSERT_TRUE(traffic_test::blocked(car));
  const glm::quat still = car.wheels[0]->transform().localRotation();
  s.seconds(1.0);
  EXPECT_NEAR(spinDegrees(*car.wheels[0], still), 0.f, 1e-3f);
  bus.setActive(false);
  s.seconds(0.6);
  const glm::quat moving = car.wheels[0]->transform().localRotation();
  s.frame();
  EXPECT_NEAR(spinDegrees(*car.wheels[0], moving), 20.f, 1e-2f);
}

}  // namespace
