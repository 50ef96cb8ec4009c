#include <gtest/gtest.h>

#include <algorithm>

#include "bus_fixture.h"

using vehicle_test::BusScene;

namespace {

TEST(BusFeel, PullsAwayBrakesAndTopsOutLikeACityBus) {
  BusScene s;
  s.frames(30);
  EXPECT_LT(s.speed(), 0.05f) << "settles on its wheels";
  EXPECT_TRUE(s.vehicle->wheel(0).inContact);
  EXPECT_NEAR(s.bus->transform().position().y, 0.f, 0.1f);

  s.drive(1.f);
  const double to50 = s.runUntil([&] { return s.kmh() >= 50.f; }, 30);
  EXPECT_GE(to50, 10.0);
  EXPECT_LE(to50, 15.0);
  EXPECT_GT(s.vehicle->gear(), 0) << "changed up on the way";

  s.runUntil([] { return false; }, 40);
  EXPECT_NEAR(s.kmh(), 80.f, 3.f);
  EXPECT_LT(std::abs(s.bus->transform().position().x), 0.5f) << "runs straight";

  // Back to 50, then the brake pedal down.
  s.drive(0.f, 0.3f);
  s.runUntil([&] { return s.kmh() <= 50.f; }, 30);
  s.drive(0.f, 1.f);
  const double stopped = s.runUntil([&] { return s.speed() < 1.f; }, 10);
  EXPECT_LE(stopped, 4.0);
  s.runUntil([] { return false; }, 1);
  float fastest = 0.f;
  s.runUntil([&] { fastest = std::max(fastest, s.speed()); return false; }, 3);
  EXPECT_LT(fastest, 0.1f) << "held at rest, no creeping";
}

TEST(BusFeel, TurnsAboutTwelveMetresAndStaysUpright) {
  BusScene slow;
  auto crawl = [&] { slow.drive(slow.kmh() < 8.f ? 0.4f : 0.f, 0.f, 1.f); };
  slow.runUntil([&] { crawl(); return false; }, 15);
  float minX = 1e9f, maxX = -1e9f;
  slow.runUntil([&] {
    crawl();
    minX = std::min(minX, slow.bus->transform().position().x);
    maxX = std::max(maxX, slow.bus->transform().position().x);
    return false;
  }, 40);
  // The circle the bus's centre traces at full lock.
  EXPECT_NEAR((maxX - minX) / 2.f, 12.f, 1.5f);

  BusScene fast;
  fast.drive(1.f);
  fast.runUntil([&] { return fast.kmh() >= 75.f; }, 60);
  fast.drive(1.f, 0.f, 1.f);
  float lowestUp = 1.f;
  fast.runUntil([&] { lowestUp = std::min(lowestUp, fast.bus->transform().up().y); return false; }, 10);
  EXPECT_GT(lowestUp, 0.95f);
}

TEST(BusFeel, SteersTheWayItIsAsked) {
  for (float steer : {-1.f, 1.f}) {
    BusScene s;
    s.drive(0.5f, 0.f, steer);
    s.runUntil([] { return false; }, 4);
    const float heading = s.bus->transform().eulerAngles().y;
    const float turned = heading > 180.f ? heading - 360.f : heading;
    EXPECT_GT(turned * steer, 10.f) << "steer " << steer;  // right turns raise the heading
    EXPECT_NEAR(s.vehicle->steerAngle() * steer, 29.f, 12.f);
  }
}

TEST(Gears, SemiAutomaticReverseAndForwardByGearChange) {
  BusScene s;
  s.vehicle->setGearMode(eng::GearMode::SemiAutomatic);
  s.frames(10);
  EXPECT_EQ(s.vehicle->travelDirection(), 1);

  s.vehicle->changeGear(-1);
  EXPECT_TRUE(s.vehicle->shifting());
  EXPECT_EQ(s.vehicle->travelDirection(), 1) << "still the old gear while shifting";
  s.drive(1.f);
  s.frames(10);  // within the change the drive is cut
  EXPECT_LT(s.speed(), 0.1f);
  s.runUntil([&] { return !s.vehicle->shifting(); }, 2);
  EXPECT_EQ(s.vehicle->gear(), -1);
  EXPECT_EQ(s.vehicle->travelDirection(), -1);
  s.runUntil([] { return false; }, 4);
  EXPECT_LT(s.vehicle->forwardSpeed(), -2.f);
  EXPECT_LE(-s.vehicle->forwardSpeed() * 3.6f, 15.5f) << "reverse is slow";

  // The brake stops it and it stays in reverse: no direction change by pedal in this mode.
  s.drive(0.f, 1.f);
  s.runUntil([] { return false; }, 3);
  EXPECT_LT(s.speed(), 1.f);
  EXPECT_EQ(s.vehicle->travelDirection(), -1);

  s.vehicle->changeGear(0);
  s.drive(1.f);
  s.runUntil([] { return false; }, 5);
  EXPECT_EQ(s.vehicle->travelDirection(), 1);
  EXPECT_GT(s.vehicle->forwardSpeed(), 3.f);
}

TEST(Gears, AutomaticReversesOnlyOnAFreshBrakeAtAStandstill) {
  BusScene s;
  s.drive(1.f);
  s.runUntil([&] { return s.kmh() > 20.f; }, 20);
  s.drive(0.f, 1.f);  // brake to a stop and keep the pedal down
  s.runUntil([] { return false; }, 6);
  EXPECT_LT(s.speed(), 1.f);
  EXPECT_EQ(s.vehicle->travelDirection(), 1);

  s.drive(0.f, 0.f);  // release...
  s.frames(5);
  s.drive(0.f, 1.f);  // ...and press again: reverse, then the brake pedal drives backwards
  s.runUntil([] { return false; }, 3);
  EXPECT_EQ(s.vehicle->travelDirection(), -1);
  EXPECT_LT(s.vehicle->forwardSpeed(), -1.f);

  s.drive(1.f, 0.f);  // the throttle now stops it
  s.runUntil([] { return false; }, 3);
  EXPECT_LT(s.speed(), 1.f);
  EXPECT_EQ(s.vehicle->travelDirection(), -1);
  s.drive(0.f, 0.f);
  s.frames(5);
  s.drive(1.f, 0.f);
  s.runUntil([] { return false; }, 3);
  EXPECT_EQ(s.vehicle->travelDirection(), 1);
  EXPECT_GT(s.vehicle->forwardSpeed(), 1.f);
}

TEST(Enabling, DisabledControllerIgnoresInputAndHoldsStill) {
  BusScene s;
  s.drive(1.f);
  s.runUntil([&] { return s.kmh() > 30.f; }, 20);
  s.vehicle->setEnabled(false);
  const double stopped = s.runUntil([&] { return s.speed() < 0.05f; }, 10);
  EXPECT_LT(stopped, 4.0);
  const glm::vec3 parked = s.bus->transform().position();
  s.drive(1.f, 0.f, 1.f);
  s.runUntil([] { return false; }, 5);
  EXPECT_LT(glm::length(s.bus->transform().position() - parked), 0.05f);
  EXPECT_LT(s.speed(), 0.05f);
  EXPECT_TRUE(s.vehicle->wheel(2).inContact) << "the suspension still carries it";

  s.vehicle->setEnabled(true);
  s.runUntil([] { return false; }, 3);
  EXPECT_GT(s.speed(), 2.f);
}

TEST(Enabling, KinematicBodyHoldsTheBusAndDrivingResumesAfter) {
  BusScene s;
  s.frames(30);
  s.vehicle->setEnabled(false);
  s.body().setKinematic(true);
  // A cut scene may move it by code.
  s.bus->transform().setPosition({5.f, 0.02f, 5.f});
  s.frames(120);
  EXPECT_NEAR(s.bus->transform().position().x, 5.f, 1e-4f);
  EXPECT_NEAR(s.bus->transform().position().y, 0.02f, 1e-4f);
  s.body().setKinematic(false);
  s.vehicle->setEnabled(true);
  s.drive(1.f);
  s.runUntil([] { return false; }, 3);
  EXPECT_GT(s.vehicle->forwardSpeed(), 2.f);
  EXPECT_GT(s.bus->transform().up().y, 0.99f);
}

// Remembers whether the bus ever stood (speed below 1) inside a "Start" volume.
class StopWatcher : public eng::ComponentOf<StopWatcher> {
 public:
  bool restedInside = false;
  int staySteps = 0;
  void onTriggerStay(eng::Collider& other) override {
    if (!other.object().compareTag("Start")) return;
    ++staySteps;
    if (object().getComponent<eng::Rigidbody>()->speed() < 1.f) restedInside = true;
  }
};

// Drives at a cruising speed, then brakes so as to stop at `stopZ`.
class StopDriver : public eng::ComponentOf<StopDriver> {
 public:
  float stopZ = 0.f;
  float cruiseKmh = 40.f;
  void fixedUpdate() override {
    auto& v = *object().getComponent<eng::VehicleController>();
    const float speed = v.forwardSpeed();
    const float left = stopZ - transform().position().z;
    // Brake when the distance left is what a firm stop needs.
    const float needed = speed * speed / (2.f * 3.5f);
    if (left <= needed + 1.f) {
      v.controls() = {0.f, 1.f, 0.f, false};
    } else {
      v.controls() = {speed * 3.6f < cruiseKmh ? 1.f : 0.f, 0.f, 0.f, false};
    }
  }
};

TEST(Headless, DrivesDownTheRoadAndComesToRestInsideTheStop) {
  BusScene s;
  auto& stop = s.scene().createObject("stop");
  stop.setTag("Start");
  stop.transform().setPosition({0.f, 0.f, 150.f});
  // Reaches below the road: the wheels must see through it.
  stop.addComponent<eng::BoxCollider>(glm::vec3(8.f, 6.f, 18.f), glm::vec3(0.f), true);
  auto& watcher = s.bus->addComponent<StopWatcher>();
  s.bus->addComponent<StopDriver>().stopZ = 150.f;

  s.runUntil([&] { return watcher.restedInside; }, 60);
  ASSERT_TRUE(watcher.restedInside);
  s.runUntil([] { return false; }, 2);
  const glm::vec3 p = s.bus->transform().position();
  EXPECT_LT(std::abs(p.z - 150.f), 3.f);
  EXPECT_LT(s.speed(), 1.f);
  EXPECT_NEAR(p.y, 0.f, 0.1f) << "the trigger under the wheels does not lift the bus";
  EXPECT_GT(watcher.staySteps, 50);
}

}  // namespace

namespace {

/// A kerb 0.15 m high across the way, its face `ahead` metres in front of the bus's origin.
void kerbAcross(BusScene& s, float ahead) {
  auto& kerb = s.scene().createObject("kerb");
  kerb.transform().setPosition({0.f, 0.075f, ahead + 15.f});
  kerb.addComponent<eng::BoxCollider>(glm::vec3(40.f, 0.15f, 30.f));
}

// A kerb is mounted only when driven at square and slowly (a bump that costs speed, then crept
// over); at speed, or at an angle, the wheel is turned back off it and the bus runs along it.
TEST(Kerbs, AKerbIsMountedOnlySquareAndSlowAndAnAngledStrikeSteersOff) {
  struct Case {
    const char* what;
    float kmh;
    float heading;  // degrees off straight at the face
    bool mounts;
  };
  const Case cases[] = {
      {"square at walking pace", 5.f, 0.f, true},
      {"square at town speed", 30.f, 0.f, false},
      {"square a little too fast", 12.f, 0.f, false},
      {"at an angle, slowly", 5.f, 45.f, false},
      {"at an angle, fast", 25.f, 45.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BusScene s({}, c.heading);
    const float face = 80.f;
    auto& kerb = s.scene().createObject("kerb");  // wide enough for a bus coming at it at an angle
    kerb.transform().setPosition({0.f, 0.075f, face + 15.f});
    kerb.addComponent<eng::BoxCollider>(glm::vec3(200.f, 0.15f, 30.f));
    s.frames(10);
    const auto hold = [&] { s.drive(s.kmh() < c.kmh ? 1.f : 0.f); };
    // Up to the kerb at the asked speed, until a front tyre touches its face.
    const float touch = face - s.vehicle->settings.wheelRadius - 0.1f;
    s.runUntil([&] {
      hold();
      return std::max(s.vehicle->wheel(0).position.z, s.vehicle->wheel(1).position.z) > touch;
    }, 120);
    const float before = s.speed();
    ASSERT_NEAR(before * 3.6f, c.kmh, 3.f) << "met at the speed asked";
    // The slow driver creeps on; after a jolt, any driver lifts the foot.
    float lowest = before;
    s.runUntil([&] {
      if (c.mounts) {
        hold();
      } else {
        s.drive(0.f);
      }
      lowest = std::min(lowest, s.speed());
      return false;
    }, c.mounts ? 12.0 : 1.5);
    // A wheel's centre stands a kerb's height higher on it (radius 0.5 above the road).
    const auto up = [&](int w) { return s.vehicle->wheel(w).position.y > s.vehicle->settings.wheelRadius + 0.1f; };
    const bool frontUp = up(0) || up(1), rearUp = up(2) && up(3);
    if (c.mounts) {
      EXPECT_TRUE(frontUp && rearUp) << "the whole bus is up";
      EXPECT_LT(lowest, before * 0.8f) << "the climb costs speed";
    } else {
      EXPECT_FALSE(frontUp) << "turned back off the kerb";
    }
    if (c.heading == 0.f && !c.mounts) EXPECT_LT(lowest, before * 0.3f) << "a square strike at speed stops the bus";
    if (c.heading > 0.f) {
      EXPECT_GT(s.bus->transform().eulerAngles().y, c.heading + 10.f) << "turned towards running along the kerb";
      EXPECT_GT(s.speed(), before * 0.3f) << "and runs on along it";
    }
  }
}

// Drifting into the kerb at a shallow angle with the foot kept down, as a driver does who has
// not seen it: no wheel of the bus climbs it, the rear ones included, which meet the face after
// the front has been turned off it.
TEST(Kerbs, ABusDriftingIntoTheKerbWithTheGasHeldStaysOffIt) {
  struct Case {
    const char* what;
    float kmh;
    float heading;  // degrees off running along the kerb, towards it
  };
  const Case cases[] = {
      {"a slow drift at town speed", 30.f, 5.f},
      {"a drift at a lower speed", 20.f, 12.f},
      {"slowly, still well off square", 7.f, 25.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kerb runs along +z, its face 4 m to the side the bus heads for.
    BusScene s({}, c.heading);
    const float face = 4.f;
    auto& kerb = s.scene().createObject("kerb");
    kerb.transform().setPosition({face + 15.f, 0.075f, 100.f});
    kerb.addComponent<eng::BoxCollider>(glm::vec3(30.f, 0.15f, 200.f));
    s.frames(10);
    const float radius = s.vehicle->settings.wheelRadius;
    const auto up = [&](int w) { return s.vehicle->wheel(w).position.y > radius + 0.1f; };
    int climbed = -1;
    bool met = false;
    s.runUntil([&] {
      s.drive(s.kmh() < c.kmh ? 1.f : 0.f);
      for (int w = 0; w < 4; ++w) {
        met |= s.vehicle->wheel(w).position.x > face - radius - 0.2f;
        if (climbed < 0 && up(w)) climbed = w;
      }
      return false;
    }, 12.0);
    EXPECT_TRUE(met) << "the bus reached the kerb";
    EXPECT_EQ(climbed, -1) << "wheel " << climbed << " climbed the kerb";
    EXPECT_GT(s.kmh(), c.kmh * 0.5f) << "and runs on along it";
  }
}

// Driven into a wall, a lamp post or a tree the bus stands; reverse always gets it out again,
// also with the post or trunk off to one side of its nose and the kerb at its foot.
TEST(Kerbs, ABusPressedAgainstAWallAPostOrATreeBacksOutInReverse) {
  struct Case {
    const char* what;
    glm::vec3 size;
    float x;  // metres right of the bus's middle line
  };
  const Case cases[] = {{"wall", {40.f, 6.f, 1.f}, 0.f},
                        {"lamp post", {0.4f, 4.f, 0.4f}, 0.f},
                        {"lamp post by the right corner", {0.4f, 4.f, 0.4f}, 1.1f},
                        {"tree trunk", {0.6f, 3.f, 0.6f}, -0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BusScene s;
    auto& thing = s.scene().createObject("thing");
    thing.transform().setPosition({c.x, c.size.y * 0.5f, 25.f});
    thing.addComponent<eng::BoxCollider>(c.size);
    kerbAcross(s, 22.f);  // a bus mounting the pavement meets it there
    s.vehicle->setGearMode(eng::GearMode::SemiAutomatic);
    s.frames(10);
    s.drive(1.f);
    // Struck at speed the kerb is refused; pressed on from there the bus creeps up it.
    s.runUntil([] { return false; }, 12);
    EXPECT_LT(s.speed(), 0.5f) << "stopped by it";
    EXPECT_LT(s.bus->transform().position().z, 25.f) << "not through it";
    const float pressed = s.bus->transform().position().z;
    s.vehicle->changeGear(-1);
    s.runUntil([] { return false; }, 4);
    EXPECT_LT(s.bus->transform().position().z, pressed - 3.f) << "backed away";
  }
}

}  // namespace
