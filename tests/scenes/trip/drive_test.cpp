// A whole trip in the real gameplay scene, driven: after the intro the bus is driven along the
// road graph, in its lane and through the traffic, into the city's first stop; a route is
// chosen on the route list; the passengers board; the bus drives to both mid stops and parks in
// the final stop; the completion panel pays the trip. Only what a player does is done: pedals,
// steering and taps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "data/road_graph.h"
#include "passengers/bus_stop.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "scenes/trip_steps.h"
#include "trip/timer.h"

namespace content::test {
namespace {

/// Follows a drive path with the pedals and the wheel: looks a little ahead along the path,
/// keeps a speed it can stop from, waits behind traffic and comes to rest at the path's end.
class Chauffeur {
 public:
  Chauffeur(GameRig& rig, DrivePath path) : rig_(rig), path_(std::move(path)) {}

  /// Drives for one frame; true once the bus rests at the end of the path.
  bool step() {
    eng::SceneObject& bus = *shownBus(rig_);
    auto& vehicle = *bus.getComponent<eng::VehicleController>();
    const eng::Transform& t = bus.transform();
    const glm::vec3 p = t.position(), fwd = t.forward(), right = t.right();
    advance(p);
    const float left = remaining();
    // Steer for the heading of the path a little ahead, plus what brings the bus back onto it.
    const glm::vec3 aim = pointAhead(std::clamp(vehicle.speed() * 0.8f + 4.f, 5.f, 12.f));
    const glm::vec3 d = aim - p;
    const float headingError = std::atan2(glm::dot(d, right), glm::dot(d, fwd));
    const float offTrack = crossTrack(p);  // metres right of the path (positive) or left
    const float v0 = std::max(vehicle.speed(), 0.f);
    const float wantedDeg = glm::degrees(headingError - std::atan(1.2f * offTrack / (v0 + 2.f)));
    const float reach = vehicle.settings.maxSteerAngle +
                        (vehicle.settings.highSpeedSteerAngle - vehicle.settings.maxSteerAngle) *
                            std::min(1.f, v0 * 3.6f / std::max(1.f, vehicle.settings.topSpeedKmh));
    eng::VehicleControls c;
    c.steer = std::clamp(wantedDeg / std::max(1.f, reach), -1.f, 1.f);

    const float v = vehicle.forwardSpeed();
    // A speed it can stop from at the path's end and slow from for the corners ahead.
    float wanted = std::min(kCruise, std::sqrt(std::max(0.f, 2.f * kDecel * (left - 0.5f))));
    const float look = v * v / (2.f * kDecel) + 12.f;
    for (float s = 0.f; s < look; s += 3.f) {
      const glm::vec3 a = pointAhead(s), b = pointAhead(s + 4.f), c2 = pointAhead(s + 8.f);
      const float turn = std::acos(std::clamp(glm::dot(glm::normalize(b - a), glm::normalize(c2 - b)), -1.f, 1.f));
      if (turn > 0.2f) wanted = std::min(wanted, std::sqrt(kCornering * kCornering + 2.f * kDecel * s));
    }
    if (const auto gap = gapAhead(bus, p, fwd)) wanted = std::min(wanted, std::max(0.f, (*gap - 6.f) * 0.6f));
    const bool arrived = left < 0.8f;
    if (arrived || wanted < 0.3f) {
      c.brake = 1.f;
    } else if (v < wanted - 1.f) {
      c.throttle = 1.f;
    } else if (v < wanted) {
      c.throttle = 0.4f;
    } else if (v > wanted + 0.6f) {
      c.brake = std::clamp((v - wanted) * 0.35f, 0.2f, 1.f);
    }
    vehicle.controls() = c;
    return arrived && vehicle.speed() < 0.3f;
  }

 private:
  static constexpr float kCruise = 13.f;     // m/s, about 47 km/h
  static constexpr float kCornering = 5.5f;  // m/s round the junctions
  static constexpr float kDecel = 2.f;       // m/s^2 when slowing down

  /// Moves on to the leg the bus is level with.
  void advance(glm::vec3 p) {
    const std::size_t n = path_.points.size();
    if (n < 2) return;
    for (;;) {
      const std::size_t k = std::min(next_, n - 2);
      progress_ = glm::dot(p - path_.points[k], alongDir(k));
      if (progress_ < segment(k) || k + 2 >= n) return;
      ++next_;
    }
  }
  /// Signed distance of `p` from the path's current leg: positive to the right of travel.
  float crossTrack(glm::vec3 p) const {
    const std::size_t n = path_.points.size();
    if (n < 2) return 0.f;
    const std::size_t k = std::min(next_, n - 2);
    const glm::vec3 dir = alongDir(k);
    const glm::vec3 rightOfPath{dir.z, 0.f, -dir.x};
    return glm::dot(p - path_.points[k], rightOfPath);
  }
  /// Metres left along the path from where the bus is level with it.
  float remaining() const {
    const std::size_t n = path_.points.size();
    if (n < 2) return 0.f;
    const std::size_t k = std::min(next_, n - 2);
    float left = segment(k) - progress_;
    for (std::size_t j = k + 1; j + 1 < n; ++j) left += segment(j);
    return std::max(0.f, left);
  }
  /// The point `distance` metres along the path from where the bus is level with it.
  glm::vec3 pointAhead(float distance) const {
    const std::size_t n = path_.points.size();
    if (n < 2) return path_.points.front();
    std::size_t k = std::min(next_, n - 2);
    glm::vec3 at = path_.points[k] + alongDir(k) * std::clamp(progress_, 0.f, segment(k));
    float left = distance;
    for (;; ++k) {
      const glm::vec3 b = path_.points[k + 1];
      const float len = glm::distance(at, b);
      if (left <= len || k + 2 >= n) {
        // Beyond the end: keep pointing along the last leg so the wheel stays straight.
        return at + alongDir(k) * left;
      }
      left -= len;
      at = b;
    }
  }
  float segment(std::size_t k) const { return glm::distance(path_.points[k], path_.points[k + 1]); }
  glm::vec3 alongDir(std::size_t k) const {
    const glm::vec3 d = path_.points[k + 1] - path_.points[k];
    return glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec3(0.f, 0.f, 1.f);
  }
  /// Metres to a vehicle in front of the bus's nose, if one is within sight.
  std::optional<float> gapAhead(eng::SceneObject& bus, glm::vec3 p, glm::vec3 fwd) const {
    auto& physics = rig_.engine.service<eng::PhysicsWorld>();
    const float nose = 7.f;
    const auto hit = physics.raycast(p + fwd * nose + glm::vec3(0.f, 1.2f, 0.f), fwd, 30.f);
    if (!hit || !hit->collider) return std::nullopt;
    const eng::SceneObject* o = &hit->collider->object();
    if (const auto* body = o->getComponentInParent<eng::Rigidbody>()) o = &body->object();
    if (o == &bus || !o->compareTag("Traffic")) return std::nullopt;
    return hit->distance;
  }

  GameRig& rig_;
  DrivePath path_;
  std::size_t next_ = 0;
  float progress_ = 0.f;  // metres along the current leg
};

/// The first route of each starting city (the one open on a fresh install).
class DrivenTrip : public ::testing::TestWithParam<int> {
 protected:
  DrivenTrip() : rig({{"CurrentLevel", GetParam()}, {"SelectedPlayer", 0}, {"TotalCash", 100}}) { rig.load(game::kGamePlayScene); }

  /// Drives from where the bus stands to `stop`, arriving the way the stop faces, until the
  /// stop's own event (`reached`) happens.
  template <class Reached>
  bool driveTo(const eng::SceneObject& stop, double limit, Reached reached) {
    const World& world = shippedContent()->world;
    const eng::Transform& bus = shownBus(rig)->transform();
    const Place from{bus.position(), bus.eulerAngles().y};
    const Place to{stop.transform().position(), stop.transform().eulerAngles().y};
    const auto path = RoadGraph(world).findPath(from, to);
    if (!path) {
      ADD_FAILURE() << "no drive to " << stop.name();
      return false;
    }
    Chauffeur driver(rig, *path);
    const double began = rig.engine.time().time();
    // CITYBUS_TRACE=1 prints the drive, a line a second.
    const bool trace = std::getenv("CITYBUS_TRACE") != nullptr;
    int frame = 0;
    float comfort = busController(rig)->pessengerComfort;
    const bool ok = rig.runUntil([&] {
      if (trace && busController(rig)->pessengerComfort < comfort) {
        const glm::vec3 p = shownBus(rig)->transform().position();
        std::printf("  knock: comfort %.1f -> %.1f at (%.1f, %.1f)\n", comfort, busController(rig)->pessengerComfort, p.x, p.z);
        for (auto* car : rig.scene().findAllWithTag("Traffic")) {
          if (glm::distance(car->transform().position(), p) < 14.f) {
            const glm::vec3 q = car->transform().position();
            std::printf("    %s at (%.1f, %.1f)\n", car->name().c_str(), q.x, q.z);
          }
        }
      }
      comfort = busController(rig)->pessengerComfort;
      if (trace && ++frame % 60 == 0) {
        const glm::vec3 p = shownBus(rig)->transform().position();
        const auto* v = shownBus(rig)->getComponent<eng::VehicleController>();
        std::printf("  (%.1f, %.1f) heading %.0f, %.1f m/s, wheels %.1f deg, comfort %.0f\n", p.x, p.z,
                    shownBus(rig)->transform().eulerAngles().y, v->speed(), v->steerAngle(),
                    busController(rig)->pessengerComfort);
      }
      return reached() || (driver.step() && false);
    }, limit);
    if (trace) {
      std::printf("drive to %s: %.1f s, path %.0f m, comfort %.1f, time left %.1f\n", stop.name().c_str(),
                  rig.engine.time().time() - began, path->length, busController(rig)->pessengerComfort,
                  levelController(rig)->timer()->RemainingTime);
    }
    if (!ok) {
      const glm::vec3 p = shownBus(rig)->transform().position();
      ADD_FAILURE() << "bus at (" << p.x << ", " << p.z << "), " << shownBus(rig)->getComponent<eng::VehicleController>()->speed()
                    << " m/s; the stop at (" << to.position.x << ", " << to.position.z << ")";
    }
    return ok;
  }

  GameRig rig;
};

TEST_P(DrivenTrip, FromTheIntroToTheCompletionPanel) {
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& pickUp = *firstStop(rig);
  ASSERT_TRUE(driveTo(pickUp, 120.0, [&] { return rig.shown("RouteSelectionPanel"); })) << "no route list at the first stop";
  ASSERT_EQ(rig.press(routeButton(1)), eng::PressResult::Pressed);
  ASSERT_TRUE(rig.runUntil([&] { return pickUp.getComponent<game::BusStop>()->psg.size() == 6u; }, 2.0));
  ASSERT_TRUE(waitForControls(rig, 30.0)) << "boarding did not hand the controls back";
  const game::CityPaths& r = *route(rig, 1);

  for (const eng::SceneObject* mid : {r.midStop1.get(), r.midStop2.get()}) {
    ASSERT_TRUE(driveTo(*mid, 150.0, [&] { return rig.shown("MidStopPanel"); })) << "no mid-stop panel at " << mid->name();
    // The panel stays up while the passengers get off. One in three walks to the stop's child 0,
    // the green box under the bus, and leans on its side until the stop removes them 7 s on;
    // driving off before that knocks them (and costs comfort), so wait for them to go.
    auto* served = mid->getComponent<game::BusStop>();
    ASSERT_TRUE(rig.runUntil([&] { return served->newPsg.empty(); }, 9.0));
    ASSERT_EQ(rig.press("MidStopPanel/Card/OnClickContinue"), eng::PressResult::Pressed);
    ASSERT_TRUE(waitForControls(rig, 10.0));
  }
  ASSERT_TRUE(driveTo(*r.pessengerDropPoint, 150.0, [&] { return busController(rig)->iSCutScene; }))
      << "no drop-off at the final stop";
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("LevelCompletePanel"); }, 8.0)) << "the trip did not complete";
  EXPECT_FALSE(rig.shown("LevelFailedPanel"));
  game::GameManager& flow = *tripFlow(rig);
  EXPECT_GT(flow.lastTimeBonusMoney(), 0) << "the trip was driven inside its time";
  EXPECT_GT(flow.lastComfortMoney(), 100) << "comfort stayed high: few knocks on the way";
  EXPECT_GT(rig.read("TotalCash"), 100 + 2 * (r.cash / 3));
  EXPECT_EQ(rig.read("OldCity"), GetParam() - 1);
}

INSTANTIATE_TEST_SUITE_P(EachCity, DrivenTrip, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kStartingCities[static_cast<std::size_t>(info.param - 1)]);
                         });

}  // namespace
}  // namespace content::test
