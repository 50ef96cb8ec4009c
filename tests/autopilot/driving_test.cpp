// The controller at the wheel of a real bus: it keeps to its lane, parks square on a stop's
// reference point, and waits behind whatever stands in the lane.
#include <gtest/gtest.h>

#include "autopilot/driving.h"
#include "autopilot/planner.h"
#include "data/geometry.h"
#include "drive_rig.h"
#include "small_world.h"

namespace autopilot_test {
namespace {

using autopilot::DriveController;
using autopilot::Planner;

const content::Stop& stopNamed(const char* id) {
  const content::World& w = smallWorld();
  return w.stops[static_cast<std::size_t>(w.stopIndex(id))];
}

struct Parked {
  float distance, headingError, speed, worstOffset;
  int hits;
  bool arrived;
};

Parked driveTo(DriveRig& rig, const content::Place& from, const content::Stop& stop, double seconds) {
  Planner planner(smallWorld(), Planner::turnRadiusFor(rig.geometry()));
  auto path = planner.plan(from, stop.place);
  EXPECT_TRUE(path) << stop.id;
  DriveController driver(rig.geometry());
  driver.setPath(*path);
  float worst = 0.f;
  const bool arrived = rig.drive(driver, seconds, [&] { worst = std::max(worst, driver.offPath()); });
  const auto bus = rig.bus();
  return {glm::length(bus.position - stop.place.position), content::headingDifference(bus.heading, stop.place.heading),
          bus.speed, worst, rig.hits(), arrived};
}

TEST(Driving, ParksSquareOnTheStopAheadAndAfterTurns) {
  struct Case {
    const char* what;
    content::Place from;
    const char* stop;
  } cases[] = {
      {"straight ahead", smallWorld().cities[0].busStartSpwan, "madrid_start"},
      {"left at the junction", stopNamed("madrid_start").place, "mid_a"},
      {"straight over the junction", stopNamed("mid_a").place, "mid_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriveRig rig(smallWorld(), c.from);
    const Parked p = driveTo(rig, c.from, stopNamed(c.stop), 120.0);
    EXPECT_TRUE(p.arrived);
    EXPECT_LT(p.distance, 0.8f);
    EXPECT_LT(p.headingError, 3.f);
    EXPECT_LT(p.speed, 0.3f);
    EXPECT_LT(p.worstOffset, 1.f) << "left its lane";
    EXPECT_EQ(p.hits, 0);
  }
}

TEST(Driving, TurnsRoundTheBlockForAStopBehindIt) {
  // The bus faces away from the stop: it must go round, never turning in the road.
  content::Place from = stopNamed("mid_a").place;
  DriveRig rig(smallWorld(), from);
  const content::Stop& back = stopNamed("madrid_start");
  Planner planner(smallWorld(), Planner::turnRadiusFor(rig.geometry()));
  const auto path = planner.plan(from, back.place);
  ASSERT_TRUE(path);
  EXPECT_GT(path->length(), 900.f);
  const Parked p = driveTo(rig, from, back, 300.0);
  EXPECT_TRUE(p.arrived);
  EXPECT_LT(p.distance, 0.8f);
  EXPECT_LT(p.headingError, 3.f);
}

TEST(Driving, StopsBehindABlockedLaneAndDrivesOnWhenItClears) {
  const content::Place from = smallWorld().cities[0].busStartSpwan;
  DriveRig rig(smallWorld(), from);
  const content::Stop& stop = stopNamed("madrid_start");
  // A broken-down van in the lane, 60 m ahead, facing the same way.
  const glm::vec3 fwd = content::headingVector(from.heading);
  eng::SceneObject& van = rig.addBlock(from.position + fwd * 60.f, from.heading, {2.f, 2.2f, 5.5f});
  Planner planner(smallWorld(), Planner::turnRadiusFor(rig.geometry()));
  DriveController driver(rig.geometry());
  driver.setPath(*planner.plan(from, stop.place));
  EXPECT_FALSE(rig.drive(driver, 30.0));
  const auto bus = rig.bus();
  const float gap = glm::length(bus.position - van.transform().position()) - 6.f - 2.75f;
  EXPECT_LT(bus.speed, 0.3f);
  EXPECT_GT(gap, 1.5f);
  EXPECT_LT(gap, 8.f);
  EXPECT_GT(driver.blockedSeconds(), 5.f);
  EXPECT_EQ(rig.hits(), 0);

  rig.removeBlock(van);
  EXPECT_TRUE(rig.drive(driver, 60.0));
  EXPECT_LT(glm::length(rig.bus().position - stop.place.position), 0.8f);
  EXPECT_EQ(rig.hits(), 0);
}

TEST(Driving, TrafficInTheOtherLaneDoesNotHoldTheBusUp) {
  const content::Place from = smallWorld().cities[0].busStartSpwan;
  DriveRig rig(smallWorld(), from);
  const glm::vec3 fwd = content::headingVector(from.heading);
  const glm::vec3 right = content::rightOf(fwd);
  // A car beside the bus's lane, on the far side of the lane line, and one oncoming.
  rig.addBlock(from.position + fwd * 40.f - right * 3.5f, from.heading);
  rig.addBlock(from.position + fwd * 70.f - right * 7.f, content::wrapHeading(from.heading + 180.f));
  const Parked p = driveTo(rig, from, stopNamed("madrid_start"), 40.0);
  EXPECT_TRUE(p.arrived);
  EXPECT_EQ(p.hits, 0);
}

}  // namespace
}  // namespace autopilot_test

namespace autopilot_test {
namespace {

TEST(Driving, NeverPassesAMovingVehicleOnItsRight) {
  // A straight road along +Z; the bus in its lane at 14 m/s. A car in the lane to its left may
  // turn right across it at the next junction, so the bus keeps behind it.
  autopilot::Path road({{0.f, 0.f, 0.f}, {0.f, 0.f, 600.f}});
  const autopilot::BusState bus{{0.f, 0.f, 30.f}, 0.f, 14.f, 14.f, 1};
  const float left = -3.5f;  // x of the lane to the left when facing +Z
  const struct {
    const char* what;
    autopilot::Obstacle car;
    bool holdsBack;
  } cases[] = {
      {"just ahead in the lane to the left", {{left, 0.f, 40.f}, 0.f, {0.9f, 2.2f}, 11.f}, true},
      {"level with the bus", {{left, 0.f, 31.f}, 0.f, {0.9f, 2.2f}, 13.f}, true},
      {"far ahead", {{left, 0.f, 90.f}, 0.f, {0.9f, 2.2f}, 11.f}, false},
      {"standing", {{left, 0.f, 40.f}, 0.f, {0.9f, 2.2f}, 0.f}, false},
      {"oncoming", {{-7.f, 0.f, 40.f}, 180.f, {0.9f, 2.2f}, 11.f}, false},
      {"behind the bus", {{left, 0.f, 10.f}, 0.f, {0.9f, 2.2f}, 11.f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveController driver;
    driver.setPath(road);
    const std::vector<autopilot::Obstacle> traffic{c.car};
    const eng::VehicleControls out = driver.step(bus, traffic, 1.f / 30.f);
    EXPECT_EQ(out.brake > 0.f, c.holdsBack) << "throttle " << out.throttle << " brake " << out.brake;
  }
}

}  // namespace
}  // namespace autopilot_test
