/*
 * Drives a car round a rectangular loop with a PathFollower and checks position, heading,
 * velocity, pausing and trigger contacts against arithmetic on an 8 m/s speed. Each test builds a
 * PathScene, whose constructor loads a small scene and keeps pointers to the car and its follower.
 * The test then advances the engine in frames of 1/60 s and reads the car's transform. The car can
 * have a dynamic body, a kinematic body or none, as the follower has to work with all three.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace {

// Counts the trigger callbacks its object hears.
class VolumeLog : public eng::ComponentOf<VolumeLog> {
 public:
  int enters = 0, exits = 0;
  void onTriggerEnter(eng::Collider&) override { ++enters; }
  void onTriggerExit(eng::Collider&) override { ++exits; }
};

struct PathScene {
  eng::Engine engine;
  // Bound to a service inside `engine`, so `engine` has to stay declared before it.
  eng::PhysicsWorld& physics;
  eng::SceneObject* car = nullptr;
  eng::PathFollower* path = nullptr;

  // A 40 x 20 m rectangle driven clockwise seen from above: north, east, south, west.
  explicit PathScene(bool withBody = true, bool kinematic = false, glm::vec3 start = {0.2f, 0.f, 10.f})
      : physics(engine.emplaceService<eng::PhysicsWorld>(engine)) {
    // The callback borrows the constructor's arguments by reference, so the scene has to be loaded
    // before the constructor returns. That load also fills in `car` and `path`.
    engine.registerScene("T", [&](eng::Scene& s) {
      car = &s.createObject("car");
      car->transform().setPosition(start);
      if (withBody) {
        auto& rb = car->addComponent<eng::Rigidbody>(1000.f, kinematic);
        // The scene has no floor, so a dynamic car would otherwise be pulled down off the path.
        rb.setUseGravity(false);
        car->addComponent<eng::BoxCollider>(glm::vec3(2.f, 1.5f, 4.f), glm::vec3(0.f, 0.8f, 0.f));
      }
      path = &car->addComponent<eng::PathFollower>();
      path->points = {{0, 0, 0}, {0, 0, 40}, {20, 0, 40}, {20, 0, 0}};
      path->speed = 8.f;
      path->cornerRadius = 5.f;
    });
    engine.loadScene("T");
  }
  glm::vec3 position() const { return car->transform().position(); }
  float heading() const { return car->transform().eulerAngles().y; }
  void seconds(double s) { engine.runFor(s, 1.0 / 60.0); }
};

TEST(PathFollowerMoves, AlongTheLoopAtItsSpeedTurningWithIt) {
  for (bool kinematic : {false, true}) {
    PathScene s(true, kinematic);
    s.seconds(0.1);
    EXPECT_NEAR(s.position().x, 0.f, 1e-3f) << "starts at the nearest point of the path";
    EXPECT_NEAR(s.heading(), 0.f, 0.5f);
    const float d0 = s.path->distance();
    s.seconds(2.0);
    EXPECT_NEAR(s.path->distance() - d0, 16.f, 0.2f);
    EXPECT_NEAR(s.position().x, 0.f, 1e-3f);
    auto& rb = *s.car->getComponent<eng::Rigidbody>();
    EXPECT_NEAR(rb.velocity().z, 8.f, 0.3f) << (kinematic ? "kinematic" : "dynamic");

    // Round the first corner onto the east-going leg.
    s.seconds(2.6);
    // 4.7 s at 8 m/s is 37.6 m. From z = 10 that is 25 m to the start of the corner at z = 35,
    // about 7.9 m of arc, and about 4.7 m along the east leg, so x ends near 9.7.
    EXPECT_NEAR(s.position().z, 40.f, 1e-2f);
    EXPECT_NEAR(s.position().x, 10.f, 1.f);
    EXPECT_NEAR(s.heading(), 90.f, 1.f);
    EXPECT_NEAR(rb.velocity().x, 8.f, 0.3f);

    // A whole lap brings it back to the same place.
    const glm::vec3 here = s.position();
    // Rounding makes the loop shorter than the rectangle's 120 m, so the lap time comes from the
    // follower's own length.
    s.seconds(s.path->length() / 8.0);
    EXPECT_LT(glm::distance(s.position(), here), 0.3f);
  }
}

TEST(PathFollowerMoves, TurnsOnlyTheHeadingKeepingPitchAndRoll) {
  PathScene s(false);
  s.car->transform().setEulerAngles({5.f, 0.f, 3.f});
  s.seconds(4.7);  // round the first corner onto the east-going leg
  const glm::vec3 e = s.car->transform().eulerAngles();
  EXPECT_NEAR(e.y, 90.f, 1.f);
  EXPECT_NEAR(e.x, 5.f, 1e-2f);
  EXPECT_NEAR(e.z, 3.f, 1e-2f);
}

TEST(PathFollowerMoves, CornersAreRoundedNotCut) {
  PathScene s(false);
  // Sample the whole lap: never further than the corner radius from the polygon's sides, and
  // the heading never jumps between frames.
  float lastHeading = s.heading();
  float biggestJump = 0.f;
  // 15 s at 8 m/s covers 120 m, at least one whole rounded lap.
  for (int i = 0; i < 60 * 15; ++i) {
    s.engine.tick(1.0 / 60.0);
    const float h = s.heading();
    float jump = std::abs(h - lastHeading);
    // Takes the short way round the circle: from 359 to 1 degree the raw difference is 358, the
    // real turn 2.
    jump = std::min(jump, 360.f - jump);
    biggestJump = std::max(biggestJump, jump);
    lastHeading = h;
    const glm::vec3 p = s.position();
    // The middle of a quarter circle of radius 5 lies 5 * (1 - cos 45°), about 1.46 m, from both
    // sides it joins. That is the farthest a rounded corner strays; the 0.1 is slack.
    const float toSide = std::min({std::abs(p.x), std::abs(p.x - 20.f), std::abs(p.z), std::abs(p.z - 40.f)});
    EXPECT_LT(toSide, 5.f * (1.f - std::sqrt(0.5f)) + 0.1f);
  }
  // On a 5 m arc one frame covers 0.133 m, a turn of about 1.5 degrees.
  EXPECT_LT(biggestJump, 4.f);
}

TEST(PathFollowerPauses, UntilResumedOrForTheTimeAsked) {
  PathScene s;
  s.seconds(1.0);
  // A pause of 0 has no end of its own and lasts until resume(); a positive one, as below, runs
  // out by itself.
  s.path->pause(0.f);
  const glm::vec3 held = s.position();
  s.seconds(10.0);
  EXPECT_TRUE(s.path->paused());
  EXPECT_LT(glm::distance(s.position(), held), 1e-3f);
  EXPECT_LT(s.car->getComponent<eng::Rigidbody>()->speed(), 1e-3f);
  s.path->resume();
  s.seconds(1.0);
  // The car goes from about z = 18 to z = 26, still on the straight leg, so straight-line distance
  // equals distance driven.
  EXPECT_NEAR(glm::distance(s.position(), held), 8.f, 0.2f);

  s.path->pause(1.5f);
  s.seconds(1.4);
  EXPECT_TRUE(s.path->paused());
  s.seconds(0.2);
  EXPECT_FALSE(s.path->paused());
}

TEST(PathFollowerPauses, FrozenTimeFreezesIt) {
  PathScene s;
  s.seconds(0.5);
  const glm::vec3 before = s.position();
  s.engine.time().setTimeScale(0.000001f);
  // At normal speed these 300 frames would be 5 s and 40 m of driving.
  s.engine.run(300, 1.0 / 60.0);
  EXPECT_LT(glm::distance(s.position(), before), 1e-3f);
}

TEST(PathFollowerMoves, VolumesOnThePathSeeItPass) {
  PathScene s;
  auto& gate = s.engine.scene().createObject("gate");
  gate.transform().setPosition({0.f, 1.f, 20.f});
  gate.addComponent<eng::BoxCollider>(glm::vec3(4.f, 3.f, 2.f), glm::vec3(0.f), true);
  auto& log = gate.addComponent<VolumeLog>();
  // The gate fills z = 19 to 21 and the car reaches 2 m either way from its centre, so they
  // overlap while the centre is between 17 and 23. The centre is at about 14.8 after 0.6 s, 19.6
  // after 1.2 s and 27.6 after 2.2 s: before, inside and past.
  s.seconds(0.6);
  EXPECT_EQ(log.enters, 0);
  s.seconds(0.6);
  EXPECT_EQ(log.enters, 1);
  EXPECT_EQ(log.exits, 0);
  s.seconds(1.0);
  EXPECT_EQ(log.exits, 1);
}

}  // namespace
