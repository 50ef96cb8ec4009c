/*
 * Checks how animation parameters drive the clips. A test builds a small scene, sets a bool, float
 * or trigger on an AnimationController, runs the engine for some frames, then reads the clip's
 * state and the transforms it moved. The parameters are the one input the tests give a clip once
 * it is running, so a change takes effect when the engine next ticks. Times are chosen either well
 * inside a movement, to catch it under way, or a little past its end, to see it settle exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/log/log.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Registers the build function as scene "T" and loads it at once, so the objects exist before the
// test body goes on. The lookups dereference their result directly, so the name and the component
// asked for must be in the scene.
struct World {
  eng::Engine engine;
  explicit World(const std::function<void(eng::Scene&)>& build) {
    engine.registerScene("T", build);
    engine.loadScene("T");
  }
  eng::Scene& scene() { return engine.scene(); }
  template <class T>
  T& find(const char* name) {
    return *scene().find(name)->getComponent<T>();
  }
  eng::SceneObject& object(const char* name) { return *scene().find(name); }
};

TEST(AnimationParameters, TypedParametersReadBackAndRefuseAnotherType) {
  World w([](eng::Scene& s) { s.createObject("A").addComponent<eng::AnimationController>(); });
  auto& anim = w.find<eng::AnimationController>("A");
  // Has to be in place before the mismatched setBool below, whose message it must catch.
  eng::LogCapture log(w.engine.log());

  EXPECT_EQ(anim.getFloat("aniSpeed"), 0.f);  // absent reads as default
  EXPECT_FALSE(anim.getBool("IsDoor"));
  anim.setFloat("aniSpeed", 0.6f);
  anim.setBool("IsDoor", true);
  anim.setTrigger("Walking");
  EXPECT_FLOAT_EQ(anim.getFloat("aniSpeed"), 0.6f);
  EXPECT_TRUE(anim.getBool("IsDoor"));
  EXPECT_TRUE(anim.getTrigger("Walking"));

  anim.setBool("aniSpeed", true);  // a float stays a float
  EXPECT_FLOAT_EQ(anim.getFloat("aniSpeed"), 0.6f);
  // Asking for a float as a bool gives the bool default, the same as for an absent name.
  EXPECT_FALSE(anim.getBool("aniSpeed"));
  EXPECT_TRUE(log.contains("'aniSpeed'"));

  // A trigger stays raised until consumed once or reset.
  w.engine.run(3, kFrame);
  EXPECT_TRUE(anim.getTrigger("Walking"));
  EXPECT_TRUE(anim.consumeTrigger("Walking"));
  EXPECT_FALSE(anim.consumeTrigger("Walking"));
  anim.setTrigger("DoorOpen");
  anim.resetTrigger("DoorOpen");
  EXPECT_FALSE(anim.getTrigger("DoorOpen"));
}

// Local yaw in degrees. A turn of -90 reads back as 270, so the tests compare with that form.
float headingOf(const eng::SceneObject& o) { return o.transform().localEulerAngles().y; }

TEST(DoorSwingClip, EasesOpenAndClosedInScaledTime) {
  World w([](eng::Scene& s) {
    auto& bus = s.createObject("Bus");
    auto& leaf = s.createObject("DoorLeaf", &bus);
    // The parameters live on the bus while the clip turns a child of it, so the clip is handed the
    // leaf to move.
    bus.addComponent<eng::AnimationController>().addClip<eng::DoorSwingClip>(leaf.handle());
  });
  auto& anim = w.find<eng::AnimationController>("Bus");
  auto& door = *anim.clip<eng::DoorSwingClip>();
  auto& leaf = w.object("DoorLeaf");

  w.engine.run(10, kFrame);
  EXPECT_TRUE(door.isClosed());
  EXPECT_NEAR(headingOf(leaf), 0.f, 1e-3f);

  anim.setBool("IsDoor", true);
  w.engine.runFor(0.5);
  // Half a second is about the middle of the swing. The band is wide because the easing, not a
  // straight line, sets the exact amount.
  EXPECT_GT(door.openAmount(), 0.3f);
  EXPECT_LT(door.openAmount(), 0.7f);

  w.engine.time().setTimeScale(0.f);  // a frozen game freezes the door
  // Compared for exact equality below: at time scale 0 the 30 frames must add nothing at all.
  const float frozen = door.openAmount();
  w.engine.run(30, kFrame);
  EXPECT_EQ(door.openAmount(), frozen);
  w.engine.time().setTimeScale(1.f);

  // 0.5 s before the freeze and 0.6 s after it make 1.1 s of scaled time, enough to finish the
  // swing.
  w.engine.runFor(0.6);
  EXPECT_TRUE(door.isOpen());
  EXPECT_NEAR(headingOf(leaf), 270.f, 1e-2f);  // -90 degrees about its up axis

  anim.setBool("IsDoor", false);
  w.engine.runFor(1.1);
  EXPECT_TRUE(door.isClosed());
  // Folds the angle around zero, because a closed leaf may read just under 360. For example
  // 359.995 + 180 leaves 179.995 after fmod, and taking off 180 gives -0.005.
  EXPECT_NEAR(std::fmod(headingOf(leaf) + 180.f, 360.f) - 180.f, 0.f, 1e-2f);
}

TEST(ScreenFadeClip, AlphaFollowsTheFlagAndStaysWithinRange) {
  World w([](eng::Scene& s) { s.createObject("Fade").addComponent<eng::AnimationController>().addClip<eng::ScreenFadeClip>(); });
  auto& anim = w.find<eng::AnimationController>("Fade");
  auto& fade = *anim.clip<eng::ScreenFadeClip>();

  w.engine.run(5, kFrame);
  EXPECT_EQ(fade.alpha(), 0.f);
  anim.setBool("isTrue", true);
  w.engine.runFor(0.5);
  EXPECT_NEAR(fade.alpha(), 0.5f, 0.05f);
  // From about 0.5, two frames of a third of a second at the same pace would reach about 1.17, so
  // an exact 1 shows the clamp.
  w.engine.tick(1.0 / 3.0);  // one long frame ends at black, not past it
  w.engine.tick(1.0 / 3.0);
  EXPECT_EQ(fade.alpha(), 1.f);
  anim.setBool("isTrue", false);
  // Five such frames are 1.67 s, more than a full fade takes, so the clamp at zero is reached as
  // well.
  for (int i = 0; i < 5; ++i) w.engine.tick(1.0 / 3.0);
  EXPECT_EQ(fade.alpha(), 0.f);
}

TEST(DriverWalkClip, WalksAlongItsHeadingUntilTheDoorGesture) {
  World w([](eng::Scene& s) {
    auto& driver = s.createObject("Driver");
    driver.transform().setEulerAngles({0.f, 90.f, 0.f});  // faces +X
    driver.addComponent<eng::AnimationController>().addClip<eng::DriverWalkClip>();
  });
  auto& anim = w.find<eng::AnimationController>("Driver");
  auto& clip = *anim.clip<eng::DriverWalkClip>();
  auto& t = w.object("Driver").transform();

  w.engine.runFor(1.0);
  EXPECT_EQ(clip.phase(), eng::DriverWalkClip::Phase::Idle);
  EXPECT_NEAR(glm::length(t.position()), 0.f, 1e-6f);

  anim.setTrigger("Walking");
  w.engine.runFor(2.0);
  EXPECT_EQ(clip.phase(), eng::DriverWalkClip::Phase::Walking);
  // The expected distance is worked out from the clip's own setting, so a changed walking speed
  // does not break the test. Facing +X, he must not drift along z or y.
  EXPECT_NEAR(t.position().x, 2.0f * clip.settings().walkSpeed, 0.05f);
  EXPECT_NEAR(t.position().z, 0.f, 1e-4f);
  EXPECT_NEAR(t.position().y, 0.f, 1e-6f);

  anim.setTrigger("DoorOpen");
  // One tick lets the clip take the trigger. The position is read after it, so that from here on
  // he must stay exactly where he is, through the gesture and the standing that follows.
  w.engine.tick(kFrame);
  const glm::vec3 stopped = t.position();
  EXPECT_EQ(clip.phase(), eng::DriverWalkClip::Phase::DoorGesture);
  w.engine.runFor(2.0);
  EXPECT_EQ(clip.phase(), eng::DriverWalkClip::Phase::Standing);
  EXPECT_EQ(t.position(), stopped);
}

// A figure turned to face a point and left walking reaches it by itself; the pace follows
// "aniSpeed" and the idle and seated values do not move it.
TEST(PassengerClip, RootMotionPaceFollowsAniSpeed) {
  struct Case {
    float aniSpeed;
    eng::PassengerClip::Pose pose;
    float metresPerSecond;
  };
  // Both walking rows come to 4 m/s per unit of aniSpeed (0.3 gives 1.2, 0.6 gives 2.4). A value
  // of 1 does not continue that line: it selects the seated pose, which stays in place.
  const Case cases[] = {
      {0.f, eng::PassengerClip::Pose::Idle, 0.f},
      {0.3f, eng::PassengerClip::Pose::Walking, 1.2f},
      {0.6f, eng::PassengerClip::Pose::Walking, 2.4f},
      {1.f, eng::PassengerClip::Pose::Seated, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aniSpeed);
    const glm::vec3 target(3.f, 0.f, -4.f);  // 5 m away
    // A new world for each case puts the figure back at the origin, so the length of its position
    // is the distance walked in one second.
    World w([&](eng::Scene& s) {
      auto& p = s.createObject("Passenger");
      p.transform().lookAt(target);
      p.addComponent<eng::AnimationController>().addClip<eng::PassengerClip>();
    });
    auto& anim = w.find<eng::AnimationController>("Passenger");
    anim.setFloat("aniSpeed", c.aniSpeed);
    w.engine.runFor(1.0);
    auto& clip = *anim.clip<eng::PassengerClip>();
    EXPECT_EQ(clip.pose(), c.pose);
    const glm::vec3 pos = w.object("Passenger").transform().position();
    EXPECT_NEAR(glm::length(pos), c.metresPerSecond, 0.03f);
    // The figures that stay in place are left out: normalizing a zero position and dividing by a
    // zero speed have no useful result.
    if (c.metresPerSecond > 0.f) {
      EXPECT_NEAR(glm::dot(glm::normalize(pos), glm::normalize(target)), 1.f, 1e-4f);
      // One second is already walked, so the rest of the 5 m takes 5 / 1.2 - 1 = 3.17 s at the
      // slow pace and 5 / 2.4 - 1 = 1.08 s at the fast one.
      w.engine.runFor(5.f / c.metresPerSecond - 1.0);
      EXPECT_NEAR(glm::distance(w.object("Passenger").transform().position(), target), 0.f, 0.05f);
    }
  }
}

// Adds up the motion handed to it and leaves the transform alone, so a test can tell which of the
// two the clip moved.
class BodyStandIn : public eng::ComponentOf<BodyStandIn>, public eng::RootMotionReceiver {
 public:
  glm::vec3 received{0.f};
  void applyRootMotion(glm::vec3 delta, float) override { received += delta; }
};

TEST(PassengerClip, RootMotionGoesToABodyWhenTheFigureHasOne) {
  World w([](eng::Scene& s) {
    auto& p = s.createObject("Passenger");
    p.addComponent<BodyStandIn>();
    p.addComponent<eng::AnimationController>().addClip<eng::PassengerClip>();
  });
  w.find<eng::AnimationController>("Passenger").setFloat("aniSpeed", 0.3f);
  w.engine.runFor(1.0);
  EXPECT_NEAR(w.find<BodyStandIn>("Passenger").received.z, 1.2f, 0.03f);  // faces +Z
  // The transform must stay exactly at the origin; if the clip moved it as well as the body, a
  // real figure would cover the distance twice.
  EXPECT_EQ(w.object("Passenger").transform().position(), glm::vec3(0.f));
}

TEST(PassengerClip, SwingsLimbsWhileWalkingAndFoldsThemSeated) {
  World w([](eng::Scene& s) {
    auto& p = s.createObject("Passenger");
    // The passenger clip is given no handles, unlike the door clip, so it has to find the legs
    // among the figure's children itself.
    s.createObject("LegL", &p);
    s.createObject("LegR", &p);
    p.addComponent<eng::AnimationController>().addClip<eng::PassengerClip>();
  });
  auto& anim = w.find<eng::AnimationController>("Passenger");
  // Where the leg points: straight down is turned by the leg's local rotation, so (0, -1, 0) is a
  // hanging leg and (0, 0, 1) a thigh level and forward.
  auto legForward = [&] {
    return w.object("LegL").transform().localRotation() * glm::vec3(0.f, -1.f, 0.f);
  };
  w.engine.run(5, kFrame);
  EXPECT_NEAR(legForward().y, -1.f, 1e-5f);  // hanging straight down at rest

  anim.setFloat("aniSpeed", 0.3f);
  w.engine.runFor(0.25);
  // The leg swings both ways, so the size of the swing counts here and not its direction.
  EXPECT_GT(std::abs(legForward().z), 0.1f);

  anim.setFloat("aniSpeed", 1.f);
  w.engine.runFor(1.0);
  EXPECT_NEAR(legForward().z, 1.f, 1e-3f);  // thighs forward on the seat
}

TEST(AnimationController, ACopyPlaysItsOwnDoorFromTheStart) {
  World w([](eng::Scene& s) {
    auto& bus = s.createObject("Bus");
    auto& leaf = s.createObject("DoorLeaf", &bus);
    bus.addComponent<eng::AnimationController>().addClip<eng::DoorSwingClip>(leaf.handle());
  });
  auto& original = w.find<eng::AnimationController>("Bus");
  original.setBool("IsDoor", true);
  w.engine.runFor(0.5);

  // Copied in the middle of the swing, with the flag set and the door partly open; neither carries
  // over to the copy.
  eng::SceneObject& copy = w.scene().instantiate(w.object("Bus"));
  auto& copied = *copy.getComponent<eng::AnimationController>();
  EXPECT_FALSE(copied.getBool("IsDoor"));
  EXPECT_TRUE(copied.clip<eng::DoorSwingClip>()->isClosed());

  // Opposite flags on the two buses show that they share neither parameters nor clip state.
  original.setBool("IsDoor", false);
  copied.setBool("IsDoor", true);
  w.engine.runFor(1.2);
  EXPECT_TRUE(copied.clip<eng::DoorSwingClip>()->isOpen());
  EXPECT_TRUE(original.clip<eng::DoorSwingClip>()->isClosed());
  // Going through child(0) makes sure this is the copy's own leaf. That it turned shows the copied
  // clip moves that leaf and not the original's.
  EXPECT_NEAR(copy.child(0)->transform().localEulerAngles().y, 270.f, 1e-2f);
}

}  // namespace
