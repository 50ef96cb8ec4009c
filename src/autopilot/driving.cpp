#include "autopilot/driving.h"

#include <algorithm>
#include <cmath>

#include "data/geometry.h"

namespace autopilot {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = 180.f / kPi;
// Braking planned for a vehicle ahead: firmer than for a curve, well within the brakes.
constexpr float kTrafficDecel = 2.5f;
// Below this the bus counts as standing (the gearbox changes direction only there).
constexpr float kStill = 0.3f;
// Vehicles turning across the lane only count once they are really in it.
constexpr float kCrossingMargin = 0.2f;
constexpr float kCrossingCos = 0.7f;
// How far ahead in time moving traffic is looked for in the bus's way, and the slack either side
// of the moment the bus would get there; slower than this counts as standing.
constexpr float kForesightSeconds = 4.f;
constexpr float kForesightSlack = 1.f;
constexpr float kMovingSpeed = 1.f;
// Traffic in the lane to the left: heading within this cosine of the bus's way, this far to
// the side of the lane centre, up to this far ahead of the front; metres and m/s.
constexpr float kSameWayCos = 0.9f;
constexpr float kBesideReach = 7.5f;
constexpr float kBesideAhead = 20.f;
constexpr float kDropBack = 2.f;
// How long a nudge past a standing queue lasts, and how fast.
constexpr float kNudgeSeconds = 3.f;
constexpr float kNudgeSpeed = 2.f;

glm::vec3 forwardOf(float heading) { return content::headingVector(heading); }

}  // namespace

float BusGeometry::steerLock(float speed) const {
  const float share = std::clamp(speed / std::max(1.f, topSpeed), 0.f, 1.f);
  return maxSteer + (highSpeedSteer - maxSteer) * share;
}

float BusGeometry::minTurnRadius() const {
  return wheelbase() / std::tan(std::clamp(maxSteer, 5.f, 60.f) / kDeg);
}

BusGeometry BusGeometry::from(const eng::VehicleSettings& s, glm::vec3 bodySize) {
  BusGeometry g;
  g.rearAxleZ = s.rearAxleZ;
  g.frontAxleZ = s.frontAxleZ;
  g.halfLength = bodySize.z / 2.f;
  g.halfWidth = bodySize.x / 2.f;
  g.maxSteer = s.maxSteerAngle;
  g.highSpeedSteer = s.highSpeedSteerAngle;
  g.topSpeed = s.topSpeedKmh / 3.6f;
  return g;
}

DriveController::DriveController(BusGeometry geometry, DriveTuning tuning) : geometry_(geometry), tuning_(tuning) {}

void DriveController::setPath(Path path) {
  path_ = std::move(path);
  path_.setSpeedLimits(tuning_.limits);
  progress_ = rearProgress_ = 0.f;
  offPath_ = 0.f;
  integral_ = 0.f;
  blocked_ = nudge_ = 0.f;
  gap_ = 1e9f;
  arrived_ = false;
  fresh_ = true;
}

void DriveController::followPath(Path path, bool fresh) {
  if (fresh || path_.empty()) {
    setPath(std::move(path));
    return;
  }
  path_ = std::move(path);
  path_.setSpeedLimits(tuning_.limits);
  progress_ = rearProgress_ = 0.f;
  arrived_ = false;
  fresh_ = true;
}

void DriveController::clear() { setPath(Path{}); }

eng::VehicleControls DriveController::hold() {
  integral_ = 0.f;
  eng::VehicleControls c;
  c.brake = 1.f;
  return c;
}

eng::VehicleControls DriveController::step(const BusState& bus, std::span<const Obstacle> traffic, float dt) {
  if (path_.empty()) return hold();
  const glm::vec3 fwd = forwardOf(bus.heading);
  // Follow the bus along the path; a fresh path may be joined anywhere near its start.
  const float from = fresh_ ? 0.f : progress_ - 10.f;
  const float to = fresh_ ? std::min(path_.length(), 60.f) : progress_ + 40.f;
  const Path::Projection origin = path_.project(bus.position, from, to);
  progress_ = origin.s;
  offPath_ = origin.distance;
  rearProgress_ = path_.project(bus.position + fwd * geometry_.rearAxleZ, from, to).s;
  fresh_ = false;

  eng::VehicleControls out;
  // Set to reverse (by an earlier stop, a person's tap): let go of the pedals once at a
  // standstill, then the throttle selects forward again.
  if (bus.travelDirection < 0) {
    if (std::fabs(bus.forwardSpeed) > kStill) return hold();
    if (!released_) {
      released_ = true;
      return out;
    }
    out.throttle = 0.5f;
    return out;
  }
  released_ = false;

  busSpeed_ = bus.speed;
  const float target = targetSpeed(bus, traffic, dt);
  arrived_ = remaining() <= tuning_.arriveDistance + 0.05f && bus.speed < kStill;
  out.steer = steerFor(bus);
  const float v = bus.forwardSpeed;
  if (target <= 0.05f) {
    out.brake = 1.f;
    integral_ = 0.f;
    return out;
  }
  const float error = target - v;
  if (error > -0.3f) {
    integral_ = std::clamp(integral_ + error * dt, 0.f, 10.f);
    out.throttle = std::clamp(tuning_.throttleGain * error + tuning_.throttleIntegral * integral_, 0.f, 1.f);
    // Moving off takes a firm press: a feather on the pedal does not overcome the tyres.
    if (v < 1.f && error > 0.1f) out.throttle = std::max(out.throttle, tuning_.pullAway);
  } else {
    integral_ = std::max(0.f, integral_ - 2.f * dt);
    out.brake = std::clamp(tuning_.brakeGain * -error, 0.f, 1.f);
  }
  // Never rest with both pedals up: at a standstill the next brake press would pick reverse.
  if (std::fabs(v) < 0.5f && out.throttle < 0.1f) out.brake = std::max(out.brake, 0.2f);
  return out;
}

float DriveController::targetSpeed(const BusState& bus, std::span<const Obstacle> traffic, float dt) {
  const float left = remaining();
  if (left <= tuning_.arriveDistance) {
    blocked_ = 0.f;
    return 0.f;
  }
  // Curves ahead, then the approach to the end: a planned stop, with a slow last metre.
  float v = std::max(path_.speedAt(progress_), tuning_.creepSpeed);
  v = std::min(v, std::max(tuning_.creepSpeed, std::sqrt(2.f * tuning_.stopDecel * (left - tuning_.arriveDistance))));

  // Whatever stands in the lane ahead.
  const float range = tuning_.lookRange + bus.speed * bus.speed / (2.f * kTrafficDecel);
  gap_ = laneGap(traffic, range);
  const float room = gap_ - tuning_.followGap;
  const float vGap = room > 0.f ? std::sqrt(2.f * kTrafficDecel * room) : 0.f;
  if (nudge_ > 0.f) {
    nudge_ -= dt;
    return std::min(v, kNudgeSpeed);
  }
  if (vGap < v) {
    if (vGap < 0.5f) {
      blocked_ += dt;
      if (blocked_ > tuning_.stuckSeconds) {
        blocked_ = 0.f;
        nudge_ = kNudgeSeconds;
      }
    }
    return vGap < 0.5f ? 0.f : vGap;
  }
  blocked_ = 0.f;
  return std::min(v, besideSpeed(traffic));
}

float DriveController::besideSpeed(std::span<const Obstacle> traffic) const {
  // A vehicle in the lane to the left going the same way may turn right across the bus at the
  // next junction: the bus never passes it on its right, and drops back when level with it.
  const glm::vec3 here = path_.pointAt(progress_);
  const glm::vec3 dir = path_.directionAt(progress_);
  const glm::vec3 right(dir.z, 0.f, -dir.x);
  float cap = 1e9f;
  for (const Obstacle& o : traffic) {
    if (o.speed < kMovingSpeed || glm::dot(forwardOf(o.heading), dir) < kSameWayCos) continue;
    const glm::vec3 d = o.position - here;
    const float across = glm::dot(d, right);
    if (across > -(geometry_.halfWidth + o.halfSize.x) || across < -kBesideReach) continue;
    const float along = glm::dot(d, dir);
    const float rear = along - o.halfSize.y, front = along + o.halfSize.y;
    if (rear > geometry_.halfLength + kBesideAhead || front < -geometry_.halfLength) continue;
    cap = std::min(cap, rear > geometry_.halfLength ? o.speed : std::max(0.f, o.speed - kDropBack));
  }
  return cap;
}

float DriveController::steerFor(const BusState& bus) const {
  // Pure pursuit: the arc from the rear axle through a point on the lane ahead, further ahead
  // the faster the bus goes.
  const glm::vec3 fwd = forwardOf(bus.heading);
  const glm::vec3 right(fwd.z, 0.f, -fwd.x);
  const glm::vec3 rear = bus.position + fwd * geometry_.rearAxleZ;
  const float ahead = std::clamp(tuning_.lookaheadMin + tuning_.lookaheadPerSpeed * bus.speed, tuning_.lookaheadMin,
                                 tuning_.lookaheadMax);
  glm::vec3 to = path_.pointAt(rearProgress_ + ahead) - rear;
  to.y = 0.f;
  const float distance = std::max(1.f, glm::length(to));
  const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
  const float curvature = 2.f * std::sin(alpha) / distance;
  const float wheel = std::atan(curvature * geometry_.wheelbase()) * kDeg;
  return std::clamp(wheel / std::max(1.f, geometry_.steerLock(bus.speed)), -1.f, 1.f);
}

float DriveController::laneGap(std::span<const Obstacle> traffic, float range) const {
  const float front = progress_ + geometry_.halfLength - 1.f;
  const glm::vec3 here = path_.pointAt(progress_);
  // Only what could be in the lane within range, now or by the time the bus gets there.
  std::vector<const Obstacle*> near;
  for (const Obstacle& o : traffic) {
    const float travel = o.speed * kForesightSeconds;
    const float reach = range + geometry_.halfLength + std::max(o.halfSize.x, o.halfSize.y) + travel + 2.f;
    const glm::vec3 d = o.position - here;
    if (d.x * d.x + d.z * d.z <= reach * reach) near.push_back(&o);
  }
  if (near.empty()) return 1e9f;
  const float speed = std::max(busSpeed_, 1.f);
  const float end = std::min(front + range, path_.length() + geometry_.halfLength);
  for (float s = front; s <= end; s += 1.f) {
    const glm::vec3 p = path_.pointAt(s);
    const glm::vec3 dir = path_.directionAt(s);
    // When the bus's front would get here at its present speed.
    const float arrive = (s - front) / speed;
    for (const Obstacle* o : near) {
      const glm::vec3 of = forwardOf(o->heading);
      const bool crossing = std::fabs(glm::dot(of, dir)) < kCrossingCos;
      const float margin = crossing ? kCrossingMargin : tuning_.laneMargin;
      // Where it stands now and, for a moving vehicle, anywhere it will be about the time the bus
      // gets here: a car coming across a junction is in the way before it is in the lane.
      const glm::vec3 d = p - o->position;
      const float along = d.x * of.x + d.z * of.z;
      const float across = d.x * of.z - d.z * of.x;
      if (std::fabs(across) >= o->halfSize.x + geometry_.halfWidth + margin) continue;
      const float reachAlong = o->halfSize.y + margin;
      bool inTheWay = std::fabs(along) < reachAlong;
      if (!inTheWay && o->speed > kMovingSpeed && arrive < kForesightSeconds) {
        // Over the window `along` runs from along - v t0 down to along - v t1.
        const float t0 = std::max(0.f, arrive - kForesightSlack), t1 = arrive + kForesightSlack;
        inTheWay = along - o->speed * t0 > -reachAlong && along - o->speed * t1 < reachAlong;
      }
      if (inTheWay) return std::max(0.f, s - front - 1.f);
    }
  }
  return 1e9f;
}

}  // namespace autopilot
