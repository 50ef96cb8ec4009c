#pragma once
// Drives a bus along a Path the way a careful driver would: pure-pursuit steering towards a
// point ahead on the lane, speed held to what the curves and the end of the path allow, slowing
// and stopping behind whatever stands in the lane ahead, and standing still at the end.
// Its output is the VehicleControls a keyboard or the on-screen pedals would give.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/path.h"
#include "platform/vehicle/vehicle_controls.h"
#include "platform/vehicle/vehicle_settings.h"

namespace autopilot {

/// What the driver knows of the bus it drives: its build and how its steering narrows.
struct BusGeometry {
  float rearAxleZ = -2.4f;    ///< metres from the bus's origin, along its heading
  float frontAxleZ = 3.6f;
  float halfLength = 6.f;     ///< origin to the front bumper
  float halfWidth = 1.25f;
  float maxSteer = 29.f;      ///< degrees of wheel at walking pace
  float highSpeedSteer = 9.f; ///< degrees at top speed
  float topSpeed = 22.f;      ///< m/s

  float wheelbase() const { return frontAxleZ - rearAxleZ; }
  /// Tightest circle the rear axle can drive at walking pace, metres.
  float minTurnRadius() const;
  /// Wheel angle a full steer gives at `speed`.
  float steerLock(float speed) const;
  static BusGeometry from(const eng::VehicleSettings& settings, glm::vec3 bodySize);
};

/// The bus as the driver sees it from the cab.
struct BusState {
  glm::vec3 position{0.f};  ///< origin: the ground point midway under the bus
  float heading = 0.f;      ///< degrees, 0 faces +Z, 90 faces +X
  float speed = 0.f;        ///< m/s, always >= 0
  float forwardSpeed = 0.f; ///< m/s along the heading, negative rolling backwards
  int travelDirection = 1;  ///< 1 set to drive forward, -1 in reverse
};

/// Something standing or moving on the road: a box on the ground.
struct Obstacle {
  glm::vec3 position{0.f};
  float heading = 0.f;          ///< degrees
  glm::vec2 halfSize{1.f, 2.f}; ///< metres across and along its heading
  float speed = 0.f;            ///< m/s
};

struct DriveTuning {
  SpeedLimits limits;
  float lookaheadMin = 6.f;     ///< metres ahead of the rear axle for the pursuit point
  float lookaheadMax = 22.f;
  float lookaheadPerSpeed = 0.9f;  ///< extra metres per m/s
  float stopDecel = 2.f;        ///< m/s^2 planned for the last approach to the end
  float creepSpeed = 1.2f;      ///< m/s for the last metre or two
  float arriveDistance = 0.25f; ///< metres short of the end that count as there
  float followGap = 3.5f;       ///< metres kept to the vehicle ahead at a standstill
  float laneMargin = 0.5f;      ///< metres beside the bus that must be clear
  float lookRange = 60.f;       ///< metres of lane checked ahead, plus the stopping distance
  float throttleGain = 0.35f;   ///< per m/s of speed short
  float throttleIntegral = 0.08f;
  float brakeGain = 0.8f;       ///< per m/s of speed over
  float pullAway = 0.25f;       ///< least throttle while slower than wanted below 1 m/s
  /// After waiting this long behind a vehicle that does not move, creep past it for a moment:
  /// a queue that never moves is a deadlock, and a nudge undoes it.
  float stuckSeconds = 25.f;
};

class DriveController {
 public:
  explicit DriveController(BusGeometry geometry = {}, DriveTuning tuning = {});

  /// A new drive; the bus is to stand still at its end.
  void setPath(Path path);
  /// The same drive seen afresh (a way re-read from the screen): a new line to follow from
  /// where the bus is, keeping the wait behind traffic. `fresh` starts over as setPath does.
  void followPath(Path path, bool fresh);
  const Path& path() const { return path_; }
  bool hasPath() const { return !path_.empty(); }
  void clear();

  /// One frame: the pedals and steering for the bus in `bus`, with `traffic` around it.
  eng::VehicleControls step(const BusState& bus, std::span<const Obstacle> traffic, float dt);
  /// Hold the bus still (brake, wheels straight).
  eng::VehicleControls hold();

  /// Metres the bus's origin has come along the path.
  float progress() const { return progress_; }
  /// Metres left to the end.
  float remaining() const { return path_.length() - progress_; }
  /// At the end of the path and at rest.
  bool arrived() const { return arrived_; }
  /// Metres from the bus's origin to the path at the last step.
  float offPath() const { return offPath_; }
  /// Free lane ahead of the bus's front at the last step (large when clear).
  float gapAhead() const { return gap_; }
  /// Seconds the bus has been held back by something in the lane.
  float blockedSeconds() const { return blocked_; }

  const BusGeometry& geometry() const { return geometry_; }
  void setGeometry(const BusGeometry& g) { geometry_ = g; }
  const DriveTuning& tuning() const { return tuning_; }

 private:
  float targetSpeed(const BusState& bus, std::span<const Obstacle> traffic, float dt);
  float steerFor(const BusState& bus) const;
  /// Fastest the bus may go with the traffic in the lane to its left, m/s.
  float besideSpeed(std::span<const Obstacle> traffic) const;
  /// Metres of free lane ahead of the front bumper, looking `range` metres along the path.
  float laneGap(std::span<const Obstacle> traffic, float range) const;

  BusGeometry geometry_;
  DriveTuning tuning_;
  Path path_;
  float progress_ = 0.f;
  float rearProgress_ = 0.f;
  float offPath_ = 0.f;
  float busSpeed_ = 0.f;
  float integral_ = 0.f;
  float gap_ = 1e9f;
  float blocked_ = 0.f;
  float nudge_ = 0.f;  // seconds left of creeping past a standing queue
  bool arrived_ = false;
  bool fresh_ = true;      // the next step may join the path anywhere near its start
  bool released_ = false;  // pedals let go once while set to reverse
};

}  // namespace autopilot
