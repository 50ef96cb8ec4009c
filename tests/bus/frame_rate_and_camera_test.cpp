/*
 * Checks the component that holds the frame rate at 60 and the free-flying camera. Both act in
 * their per-frame callbacks, so the tests change a setting or an input, tick the engine and read
 * the result afterwards. Input axes keep their value between frames, which lets one setting drive
 * a whole run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bus/freeflight_camera.h"
#include "bus/target_frame_rate.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Sets the target frame rate to 30 once, from its own per-frame callback (after the holder's).
class Meddler : public eng::ComponentOf<Meddler> {
 public:
  bool armed = false;
  // Runs after the holder although it is added to the object first. Its 30 therefore outlives the
  // tick in which it is set, and the holder can undo it only on the next one.
  int executionOrder() const override { return 10; }
  void update() override {
    if (armed) service<eng::Application>().setTargetFrameRate(30);
    armed = false;
  }
};

TEST(TargetFrameRate, SwitchesVSyncOffAndUndoesOtherTargetsOnTheNextFrame) {
  eng::Engine engine;
  auto& app = engine.emplaceService<eng::Application>(engine.log());
  engine.registerScene("T", [](eng::Scene& s) {
    auto& o = s.createObject("Utilities");
    o.addComponent<Meddler>();
    o.addComponent<game::TargetFrameRate>();
  });
  engine.loadScene("T");
  // Still on after loading, so the switch to 0 below comes from the first tick.
  EXPECT_EQ(app.vSyncCount(), 1);
  engine.tick(kFrame);
  EXPECT_EQ(app.vSyncCount(), 0);
  EXPECT_EQ(app.targetFrameRate(), 60);

  engine.scene().findObjectOfType<Meddler>()->armed = true;
  engine.tick(kFrame);
  EXPECT_EQ(app.targetFrameRate(), 30);
  engine.tick(kFrame);
  EXPECT_EQ(app.targetFrameRate(), 60);
  app.setTargetFrameRate(-1);  // from outside any component, too
  engine.tick(kFrame);
  EXPECT_EQ(app.targetFrameRate(), 60);
}

struct CameraWorld {
  eng::Engine engine;
  // The input service is created with the members, before the constructor body loads the scene
  // whose camera reads it.
  eng::Input& input = engine.emplaceService<eng::Input>();
  CameraWorld() {
    engine.registerScene("T", [](eng::Scene& s) { s.createObject("Cam").addComponent<game::FreeflightCamera>(); });
    engine.loadScene("T");
  }
  eng::Transform& cam() { return engine.scene().find("Cam")->transform(); }
  game::FreeflightCamera& camera() { return *engine.scene().findObjectOfType<game::FreeflightCamera>(); }
};

TEST(FreeflightCamera, LooksOnlyWhileTheRightButtonIsHeldAndClampsThePitch) {
  CameraWorld w;
  w.input.setAxis("Mouse X", 2.f);  // 10 degrees of heading a frame
  w.input.setAxis("Mouse Y", 1.f);  // 5 degrees of pitch a frame
  w.engine.run(3, kFrame);
  EXPECT_EQ(w.cam().localEulerAngles(), glm::vec3(0.f));

  w.input.pressMouseButton(eng::MouseButton::Right);
  w.engine.run(3, kFrame);
  // Three frames at 10 degrees turn the heading by 30. The pitch gathers 3 * 5 = 15 in rotY and is
  // applied negated, so the Euler angle reads 360 - 15 = 345.
  EXPECT_NEAR(w.cam().localEulerAngles().y, 30.f, 1e-3f);
  EXPECT_FLOAT_EQ(w.camera().rotY, 15.f);
  EXPECT_NEAR(w.cam().localEulerAngles().x, 345.f, 1e-3f);  // looking up is negative pitch

  // Unclamped, this would reach 15 + 30 * 5 = 165. The next single frame asks for -500 degrees and
  // must stop at the lower limit.
  w.engine.run(30, kFrame);
  EXPECT_FLOAT_EQ(w.camera().rotY, 89.5f);
  w.input.setAxis("Mouse Y", -100.f);
  w.engine.tick(kFrame);
  EXPECT_FLOAT_EQ(w.camera().rotY, -89.5f);
}

TEST(FreeflightCamera, FliesAlongItsOwnAxesFasterWithShift) {
  struct Case {
    float vertical, horizontal;
    bool shift;
    glm::vec3 perSecond;  // with the camera turned to face +X
  };
  // Full forward is 10 units a second, and shift makes it 50. In the last row half forward gives
  // 25 along +X, and half left is -0.5 * 50 along a right axis of -Z, so +25 in Z.
  const Case cases[] = {
      {1.f, 0.f, false, {10.f, 0.f, 0.f}},
      {-1.f, 0.f, false, {-10.f, 0.f, 0.f}},
      {0.f, 1.f, false, {0.f, 0.f, -10.f}},  // its right is world -Z
      {1.f, 0.f, true, {50.f, 0.f, 0.f}},
      {0.5f, -0.5f, true, {25.f, 0.f, 25.f}},
  };
  for (const Case& c : cases) {
    CameraWorld w;
    w.cam().setEulerAngles({0.f, 90.f, 0.f});
    w.input.setAxis("Vertical", c.vertical);
    w.input.setAxis("Horizontal", c.horizontal);
    if (c.shift) w.input.pressKey(eng::Key::LeftShift);
    // Flying for exactly one second makes the distance from the origin equal to the speed.
    w.engine.runFor(1.0, kFrame);
    const glm::vec3 p = w.cam().position();
    EXPECT_NEAR(p.x, c.perSecond.x, 0.01f);
    EXPECT_NEAR(p.y, c.perSecond.y, 0.01f);
    EXPECT_NEAR(p.z, c.perSecond.z, 0.01f);
  }
}

TEST(FreeflightCamera, FreezesTheRotationOfABodyOnItsObjectAtStart) {
  // The run without a body checks that the camera starts normally when there is nothing to freeze.
  for (const bool withBody : {true, false}) {
    SCOPED_TRACE(withBody);
    eng::Engine engine;
    engine.emplaceService<eng::Input>();
    engine.registerScene("T", [withBody](eng::Scene& s) {
      eng::SceneObject& cam = s.createObject("Cam");
      if (withBody) cam.addComponent<eng::Rigidbody>(1.f);
      cam.addComponent<game::FreeflightCamera>();
      s.createObject("Other").addComponent<eng::Rigidbody>(1.f);  // not the camera's: left alone
    });
    engine.loadScene("T");
    auto* body = engine.scene().find("Cam")->getComponent<eng::Rigidbody>();
    ASSERT_EQ(body != nullptr, withBody);
    // Not yet frozen after loading: the camera does it in the first tick.
    if (body) { EXPECT_FALSE(body->freezeRotation()); }
    engine.tick(kFrame);
    if (body) { EXPECT_TRUE(body->freezeRotation()); }
    EXPECT_FALSE(engine.scene().find("Other")->getComponent<eng::Rigidbody>()->freezeRotation());
  }
}

}  // namespace
