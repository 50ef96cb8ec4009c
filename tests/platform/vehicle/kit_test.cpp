// The vehicle kit's models around the bus: on-screen controls, dashboard, chase camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "bus_fixture.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"

using vehicle_test::BusScene;

namespace {

// One row of the table below: what the save holds and how the switches stand before enabling, then
// the scheme and switches expected afterwards.
struct SchemeCase {
  const char* name;
  std::optional<int> saved;  // nothing: the key is absent
  bool wheelBefore, tiltBefore;
  eng::SteeringScheme expected;
  bool wheelAfter, tiltAfter;
};

class SteeringSchemeFromSave : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(SteeringSchemeFromSave, ReadWhenEnabled) {
  const SchemeCase& c = GetParam();
  BusScene s;
  if (c.saved) s.engine.store().write(eng::DrivingControls::kSchemeKey, *c.saved);
  // The switches are static and outlive any one component. They are set before addComponent, which
  // enables the controls and reads the save, and reset at the end so that they do not leak into
  // the next test.
  eng::DrivingControls::steeringWheelOn = c.wheelBefore;
  eng::DrivingControls::tiltOn = c.tiltBefore;
  auto& hud = s.scene().createObject("hud");
  hud.addComponent<eng::DrivingControls>();
  EXPECT_EQ(eng::DrivingControls::scheme(), c.expected) << c.name;
  EXPECT_EQ(eng::DrivingControls::steeringWheelOn, c.wheelAfter) << c.name;
  EXPECT_EQ(eng::DrivingControls::tiltOn, c.tiltAfter) << c.name;
  EXPECT_EQ(s.engine.store().hasKey(eng::DrivingControls::kSchemeKey), c.saved.has_value()) << "only read";
  eng::DrivingControls::resetSteeringSwitches();
}

using eng::SteeringScheme;
// Saved 0, 1 and 2 overwrite both switches, and an absent key counts as Buttons. The other values
// leave the switches alone: 3 with the wheel on stays Wheel, and 3 with both off gives Buttons.
// The names become part of the test names, which allow no minus sign, hence minus_one.
INSTANTIATE_TEST_SUITE_P(
    Kit, SteeringSchemeFromSave,
    ::testing::Values(SchemeCase{"absent", std::nullopt, false, true, SteeringScheme::Buttons, false, false},
                      SchemeCase{"buttons", 0, true, false, SteeringScheme::Buttons, false, false},
                      SchemeCase{"tilt", 1, true, false, SteeringScheme::Tilt, false, true},
                      SchemeCase{"wheel", 2, false, true, SteeringScheme::Wheel, true, false},
                      SchemeCase{"three_fresh", 3, false, false, SteeringScheme::Buttons, false, false},
                      SchemeCase{"minus_one_fresh", -1, false, false, SteeringScheme::Buttons, false, false},
                      SchemeCase{"three_keeps_wheel", 3, true, false, SteeringScheme::Wheel, true, false},
                      SchemeCase{"minus_one_keeps_tilt", -1, false, true, SteeringScheme::Tilt, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrivingControlsModel, SchemeChangeTakesEffectOnTheNextEnable) {
  BusScene s;
  eng::DrivingControls::resetSteeringSwitches();
  auto& hud = s.scene().createObject("hud");
  auto& controls = hud.addComponent<eng::DrivingControls>();
  EXPECT_EQ(eng::DrivingControls::scheme(), SteeringScheme::Buttons);
  // Written while the controls are enabled: the two frames that follow must not pick it up, and
  // switching hud off and on reads the key again.
  s.engine.store().write(eng::DrivingControls::kSchemeKey, 2);
  s.frames(2);
  EXPECT_EQ(eng::DrivingControls::scheme(), SteeringScheme::Buttons);
  hud.setActive(false);
  hud.setActive(true);
  EXPECT_EQ(eng::DrivingControls::scheme(), SteeringScheme::Wheel);
  (void)controls;
  eng::DrivingControls::resetSteeringSwitches();
}

TEST(DrivingControlsModel, EachSchemeTurnsItsInputIntoSteering) {
  BusScene s;
  eng::DrivingControls::resetSteeringSwitches();
  auto& hud = s.scene().createObject("hud");
  auto& c = hud.addComponent<eng::DrivingControls>();
  s.frames(1);

  // Buttons ramp towards full lock while held and return when released.
  c.setSteerButtons(false, true);
  s.frames(12);  // 0.2 s at 2.5 per second
  EXPECT_NEAR(c.output().steer, 0.5f, 0.05f);
  s.frames(60);
  EXPECT_FLOAT_EQ(c.output().steer, 1.f);
  c.setSteerButtons(false, false);
  s.frames(30);
  EXPECT_FLOAT_EQ(c.output().steer, 0.f);

  eng::DrivingControls::tiltOn = true;
  c.setTilt(0.03f);
  EXPECT_FLOAT_EQ(c.output().steer, 0.f) << "dead zone";
  c.setTilt(-0.25f);
  EXPECT_NEAR(c.output().steer, -0.5f, 1e-4f);
  c.setTilt(0.9f);
  EXPECT_FLOAT_EQ(c.output().steer, 1.f);

  eng::DrivingControls::steeringWheelOn = true;  // wins over tilt
  // The tilt of 0.9 is still set and would give 1, so 0.5 shows that the wheel decides. With 135
  // degrees as half lock, -900 is far past the end and is clamped to -1.
  c.setWheelAngle(135.f);
  EXPECT_NEAR(c.output().steer, 0.5f, 1e-4f);
  c.setWheelAngle(-900.f);
  EXPECT_FLOAT_EQ(c.output().steer, -1.f);

  c.setThrottle(2.f);
  c.setBrake(-1.f);
  c.setHandbrake(true);
  const eng::VehicleControls out = c.output();
  EXPECT_FLOAT_EQ(out.throttle, 1.f);
  EXPECT_FLOAT_EQ(out.brake, 0.f);
  EXPECT_TRUE(out.handbrake);
  eng::DrivingControls::resetSteeringSwitches();
}

/// The bus driven through the on-screen controls (the keys' path), holding `kmh` on the pedals.
struct KeyDriven {
  BusScene s;
  eng::DrivingControls* c = nullptr;
  float kmh;
  explicit KeyDriven(float speedKmh) : kmh(speedKmh) {
    eng::DrivingControls::resetSteeringSwitches();
    c = &s.scene().createObject("hud").addComponent<eng::DrivingControls>();
  }
  // Steers with the keys for one frame while the pedals hold the speed. Throttle is 0.3 for each
  // km/h below the target, so 2 below gives 0.6; the brake starts at 2 above, so 4 above gives
  // 0.4. In between the bus rolls free, which keeps the pedals from working against each other.
  void frame(bool left, bool right) {
    const float over = s.kmh() - kmh;
    c->setThrottle(std::clamp(-over * 0.3f, 0.f, 1.f));
    c->setBrake(std::clamp((over - 2.f) * 0.2f, 0.f, 1.f));
    c->setSteerButtons(left, right);
    s.frames(1);
  }
  // Drives straight until the speed is within 0.5 km/h of the target, for at most 25 s, then for
  // one more second. Running out of time raises no failure here, so a caller has to check the
  // speed itself.
  void settle() {
    for (int i = 0; i < 60 * 25 && std::abs(s.kmh() - kmh) > 0.5f; ++i) frame(false, false);
    for (int i = 0; i < 60; ++i) frame(false, false);
  }
  glm::vec3 position() const { return s.bus->transform().position(); }
};

// Measured as curves, as a driver feels them: a short tap at town speed nudges the bus within
// its lane; held at walking pace the keys still give the tightest turn the bus has.
TEST(KeySteering, ATapAtSpeedNudgesAndAHeldKeyAtWalkingPaceTurnsTheFullCircle) {
  constexpr float kLane = 3.5f;
  for (float tap : {0.1f, 0.3f}) {
    SCOPED_TRACE(tap);
    KeyDriven d(30.f);
    d.settle();
    const glm::vec3 start = d.position(), ahead = d.s.bus->transform().forward();
    // 0.1 s gives 6 frames and 0.3 s gives 18. Rounding matters because a product just under a
    // whole number would lose a frame if cut off.
    const int tapFrames = static_cast<int>(std::lround(tap * 60.f));
    float peak = 0.f;
    for (int i = 0; i < 120; ++i) {  // the tap, then the rest of two seconds hands off
      d.frame(false, i < tapFrames);
      peak = std::max(peak, d.s.vehicle->steerAngle());
    }
    const glm::vec3 moved = d.position() - start;
    // The cross product of the way moved with the starting direction, on the ground plane, is the
    // distance off the straight line. Facing (0, 0, 1) and moved by (0.5, 0, 16), it gives 0.5.
    // The limit below is a quarter lane, 0.875 m.
    const float sideways = std::abs(moved.x * ahead.z - moved.z * ahead.x);
    EXPECT_LT(sideways, kLane / 4.f) << "wheel peaked at " << peak << " degrees";
    EXPECT_GT(sideways, 0.02f) << "but a tap is not ignored";
    EXPECT_NEAR(d.s.kmh(), 30.f, 3.f);
  }

  // Held at walking pace: the circle of full lock asked for directly, as before.
  auto circle = [](bool byKeys) {
    KeyDriven d(6.f);
    float minX = 1e9f, maxX = -1e9f;
    // The first 15 of the 75 s are left out while the bus gets up to speed and turns in. The other
    // 60 s at 6 km/h cover about 100 m, more than the 75 m round a circle of 12 m radius, so both
    // extremes of x are met and half their difference is the radius.
    for (int i = 0; i < 60 * 75; ++i) {
      if (byKeys) {
        d.frame(false, true);
      } else {
        d.s.drive(d.s.kmh() < 6.f ? 0.4f : 0.f, 0.f, 1.f);
        d.s.frames(1);
      }
      if (i < 60 * 15) continue;
      minX = std::min(minX, d.position().x);
      maxX = std::max(maxX, d.position().x);
    }
    return (maxX - minX) / 2.f;
  };
  const float direct = circle(false), keys = circle(true);
  EXPECT_NEAR(keys, direct, 0.6f);
  EXPECT_NEAR(keys, 12.f, 1.5f);

  // At speed the keys turn more gently than at walking pace, and the rate says so.
  eng::DrivingControls c;
  // Speeds here are in m/s: 1.4 is about 5 km/h and 8.3 about 30 km/h, the speed of the taps
  // above.
  EXPECT_FLOAT_EQ(c.buttonLockAt(1.4f), 1.f);
  EXPECT_LT(c.buttonLockAt(8.3f), 0.7f);
  EXPECT_LT(c.buttonRateAt(8.3f), c.buttonRateAt(1.4f) * 0.6f);
}

TEST(DrivingControlsModel, DrivesThePlayerBusAndLetsGoWhenHidden) {
  BusScene s;
  eng::DrivingControls::resetSteeringSwitches();
  auto& hud = s.scene().createObject("hud");
  auto& c = hud.addComponent<eng::DrivingControls>();
  c.setThrottle(1.f);
  s.runUntil([] { return false; }, 3);
  EXPECT_FLOAT_EQ(s.vehicle->controls().throttle, 1.f);
  EXPECT_GT(s.vehicle->forwardSpeed(), 2.f);
  hud.setActive(false);
  // No frame runs in between, so hiding must itself let go of the throttle; otherwise the bus
  // would drive on with the last value.
  EXPECT_FLOAT_EQ(s.vehicle->controls().throttle, 0.f);
  hud.setActive(true);
  s.frames(1);
  EXPECT_FLOAT_EQ(s.vehicle->controls().throttle, 0.f) << "a press does not survive hiding";
}

TEST(DashboardModel, ShowsTheBusAndTheComfortSlot) {
  BusScene s;
  auto& hud = s.scene().createObject("hud");
  auto& dash = hud.addComponent<eng::Dashboard>();
  s.frames(2);
  EXPECT_EQ(dash.player.get(), s.bus);
  EXPECT_EQ(dash.gearText(), "1");
  EXPECT_TRUE(dash.lamps().engineOn);
  s.drive(1.f);
  s.runUntil([&] { return s.kmh() > 40.f; }, 30);
  s.frames(1);
  EXPECT_NEAR(dash.speedKmh(), s.kmh(), 1.f);
  EXPECT_GT(dash.engineRpm(), 900.f);
  EXPECT_GT(dash.rpmFraction(), 0.3f);
  EXPECT_NE(dash.gearText(), "1");

  s.vehicle->setGearMode(eng::GearMode::SemiAutomatic);
  s.drive(0.f, 1.f, 0.f);
  // Set after drive(), which replaces the whole controls struct and would clear the handbrake
  // again.
  s.vehicle->controls().handbrake = true;
  s.runUntil([&] { return s.speed() < 0.1f; }, 10);
  // The bus is braked almost to a stop before the change down to R. The shifting lamp is read one
  // frame later, while the change is under way, and the gear text after a further second, when it
  // is done.
  s.vehicle->changeGear(-1);
  s.frames(1);
  EXPECT_TRUE(dash.lamps().shifting);
  s.runUntil([] { return false; }, 1);
  EXPECT_EQ(dash.gearText(), "R");
  EXPECT_TRUE(dash.lamps().reverse);
  EXPECT_TRUE(dash.lamps().handbrake);
  EXPECT_TRUE(dash.lamps().braking);
  s.vehicle->setEnabled(false);
  s.frames(1);
  EXPECT_FALSE(dash.lamps().engineOn);

  // Comfort is a percentage and the fill is clamped to 0..1: 65 gives 0.65, 150 gives 1 and -20
  // gives 0. At least one entry has to spell out std::pair so that the type of the list can be
  // deduced.
  for (auto [comfort, fill] : {std::pair{100.f, 1.f}, {65.f, 0.65f}, {150.f, 1.f}, {0.f, 0.f}, {-20.f, 0.f}}) {
    dash.setComfort(comfort);
    EXPECT_FLOAT_EQ(dash.comfortFill(), fill) << comfort;
  }
}

TEST(FollowCameraRig, ChasesThePlayerFromBehindAndSwingsRound) {
  BusScene s;
  auto& rig = s.scene().createObject("camera");
  auto& cam = rig.addComponent<eng::FollowCamera>();
  s.frames(1);
  ASSERT_EQ(cam.chased(), s.bus);
  const glm::vec3 bus = s.bus->transform().position();
  const glm::vec3 at = rig.transform().position();
  EXPECT_NEAR(at.z, bus.z - cam.distance, 0.05f);
  EXPECT_NEAR(at.y, bus.y + cam.height, 0.05f);
  EXPECT_GT(glm::dot(rig.transform().forward(), glm::vec3(0, 0, 1)), 0.9f) << "looks at the bus";

  // Turned to face +X, the bus is soon seen from its new back (the rig sits to the west).
  s.body().setKinematic(true);
  s.bus->transform().setEulerAngles({0.f, 90.f, 0.f});
  s.frames(1);
  EXPECT_LT(rig.transform().position().x, bus.x + 1.f) << "smoothed, not snapped";
  s.frames(240);
  EXPECT_NEAR(rig.transform().position().x, bus.x - cam.distance, 0.5f);
  EXPECT_NEAR(rig.transform().position().z, bus.z, 0.5f);

  // Switched off, it stays where it is.
  cam.setEnabled(false);
  const glm::vec3 frozen = rig.transform().position();
  s.bus->transform().setPosition({30.f, 0.f, 30.f});
  s.frames(30);
  EXPECT_EQ(rig.transform().position(), frozen);
}

TEST(FollowCameraRig, FollowsATurnClosely) {
  BusScene s;
  auto& rig = s.scene().createObject("camera");
  rig.addComponent<eng::FollowCamera>();
  s.frames(1);
  // A kinematic body is not moved by forces, so the heading set by hand stays.
  s.body().setKinematic(true);
  s.bus->transform().setEulerAngles({0.f, 90.f, 0.f});
  s.frames(18);  // 0.3 s
  const glm::vec3 look = rig.transform().forward();
  // The bus now heads along +X, so this is the flat angle between the view and that axis: 90
  // degrees when still looking along +Z, 0 once the camera has caught up.
  const float lagDegrees = glm::degrees(std::atan2(std::abs(look.z), look.x));
  EXPECT_LT(lagDegrees, 25.f) << "a third of a second after the turn the view looks nearly the bus's new way";
}

// A wall between the rig and the bus: the camera stands in front of it, not behind it, and
// goes back out once the way is clear.
TEST(FollowCameraRig, PullsInInFrontOfAnythingBetweenItAndTheBus) {
  BusScene s;
  auto& rig = s.scene().createObject("camera");
  auto& cam = rig.addComponent<eng::FollowCamera>();
  s.frames(1);
  const glm::vec3 bus = s.bus->transform().position();
  ASSERT_NEAR(rig.transform().position().z, bus.z - cam.distance, 0.05f);
  EXPECT_FALSE(cam.pulledIn());

  struct Case {
    const char* what;
    glm::vec3 centre, size;
  };
  // Centres are offsets from the bus, which faces +Z, so negative z is behind it. The tree crown
  // reaches from x = -0.2 to 1.0 and so still crosses the line at x = 0.
  const Case cases[] = {
      {"a building wall 6 m behind", {0.f, 4.f, -6.f}, {30.f, 8.f, 1.f}},
      {"a tree crown off to one side of the line", {0.4f, 4.5f, -9.f}, {1.2f, 3.f, 1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& wall = s.scene().createObject("wall");
    wall.transform().setPosition(bus + c.centre);
    wall.addComponent<eng::BoxCollider>(c.size);
    s.frames(2);
    const glm::vec3 at = rig.transform().position();
    EXPECT_TRUE(cam.pulledIn());
    // The obstacle's face towards the bus is the limit: for the wall, -6 + 0.5 puts it 5.5 m
    // behind the bus's position, and the camera has to stand nearer than that.
    EXPECT_GT(at.z, bus.z + c.centre.z + c.size.z * 0.5f) << "in front of the obstacle";
    EXPECT_GT(glm::dot(rig.transform().forward(), glm::vec3(0, 0, 1)), 0.8f) << "still looks at the bus";
    // Switched off so that the rig can go back out, and so that this obstacle does not count in
    // the next case.
    wall.setActive(false);
    s.frames(120);
    EXPECT_FALSE(cam.pulledIn());
    EXPECT_NEAR(rig.transform().position().z, bus.z - cam.distance, 0.3f) << "back out";
  }
}

TEST(FollowCameraRig, TheDriversSeatViewSitsAtTheEyeAndLooksAhead) {
  BusScene s;
  auto& rig = s.scene().createObject("camera");
  auto& cam = rig.addComponent<eng::FollowCamera>();
  s.frames(1);
  s.body().setKinematic(true);
  s.bus->transform().setEulerAngles({0.f, 30.f, 0.f});
  cam.toggleView();
  s.frames(1);
  const eng::Transform& t = s.bus->transform();
  // driverEye is in the bus's own axes, so it is rotated before being added; at a heading of 30
  // degrees an unrotated offset would miss the eye.
  const glm::vec3 eye = t.position() + t.rotation() * s.vehicle->settings.driverEye;
  EXPECT_LT(glm::distance(rig.transform().position(), eye), 0.01f);
  EXPECT_GT(glm::dot(rig.transform().forward(), t.forward()), 0.95f);
  cam.toggleView();
  s.frames(1);
  // The rig's height adds to its distance behind, so once in place it is farther from the bus than
  // cam.distance alone.
  EXPECT_GT(glm::distance(rig.transform().position(), t.position()), cam.distance) << "back behind the bus at once";
}

// Held, the look to the right shows the kerb side: from the seat out of the door side and down,
// from the chase view beside the right rear corner looking along the side.
TEST(FollowCameraRig, LookingRightShowsTheKerbSideInBothViews) {
  for (const bool seat : {true, false}) {
    SCOPED_TRACE(seat ? "driver's seat" : "chase");
    BusScene s;
    auto& rig = s.scene().createObject("camera");
    auto& cam = rig.addComponent<eng::FollowCamera>();
    s.frames(1);
    s.body().setKinematic(true);
    s.bus->transform().setEulerAngles({0.f, 30.f, 0.f});
    if (seat) cam.toggleView();
    cam.lookRight = true;
    s.frames(90);
    const eng::Transform& t = s.bus->transform();
    const glm::vec3 look = rig.transform().forward();
    const glm::vec3 from = rig.transform().position() - t.position();
    if (seat) {
      // The dot product is the part of the view that points to the bus's right; 0.3 is a turn of
      // about 17 degrees.
      EXPECT_GT(glm::dot(look, t.right()), 0.3f) << "turned to the right";
      EXPECT_LT(look.y, -0.1f) << "and down at the kerb";
    } else {
      // The offset is not normalised, so this is in metres: more than 2 m to the right of the
      // bus's position.
      EXPECT_GT(glm::dot(from, t.right()), 2.f) << "stands to the right of the bus";
      EXPECT_GT(glm::dot(look, t.forward()), 0.5f) << "looking along its side";
    }
    cam.lookRight = false;
    s.frames(90);
    EXPECT_GT(glm::dot(rig.transform().forward(), t.forward()), 0.8f) << "let go, the view looks ahead again";
  }
}

}  // namespace
