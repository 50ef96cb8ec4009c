#include "platform/vehicle/vehicle_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace eng::detail {

namespace {
constexpr float kAirDensity = 1.2f;  // kg/m^3
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
// Above this engine speed a slipping clutch no longer adds revs at pull-away.
constexpr float kClutchLockRpm = 1100.f;
// Metres a wheel's ground may move in one step while driven (far beyond any bus's speed).
constexpr float kPlacedMetres = 2.f;

float torqueFactor(const VehicleSettings& s, float rpm) {
  // Flat plateau between the two peak points, falling to 75 % at idle and at the limiter.
  if (rpm < s.peakTorqueFromRpm) {
    const float t = std::clamp((rpm - s.idleRpm) / std::max(1.f, s.peakTorqueFromRpm - s.idleRpm), 0.f, 1.f);
    return 0.75f + 0.25f * t;
  }
  if (rpm <= s.peakTorqueToRpm) return 1.f;
  const float t = std::clamp((rpm - s.peakTorqueToRpm) / std::max(1.f, s.maxRpm - s.peakTorqueToRpm), 0.f, 1.f);
  return 1.f - 0.25f * t;
}
}  // namespace

void* GroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  const WorldImpl::RayResult hit = world_.rayTest(from, to, chassis, false);
  if (!hit.object) return nullptr;
  result.m_hitPointInWorld = hit.point;
  result.m_hitNormalInWorld = hit.normal.length2() > 0 ? hit.normal.normalized() : btVector3(0, 1, 0);
  result.m_distFraction = hit.fraction;
  return const_cast<btCollisionObject*>(hit.object);
}

VehicleRig::VehicleRig(VehicleController& owner, WorldImpl& world) : owner_(owner), world_(world), raycaster_(world) {}

VehicleRig::~VehicleRig() = default;

float VehicleRig::finalDrive(const VehicleSettings& s) {
  const float top = s.forwardRatios.empty() ? 1.f : s.forwardRatios.back();
  const float topSpeed = std::max(1.f, s.topSpeedKmh) / 3.6f;
  return s.maxRpm / 60.f * 2.f * kPi * s.wheelRadius / (top * topSpeed);
}

void VehicleRig::bodyAdded(btRigidBody& body, btDynamicsWorld&) {
  // Gravity goes in with the suspension, inside the same step, so that a vehicle at rest
  // reads a velocity of zero instead of the suspension's push against the coming step's fall.
  record_ = static_cast<BodyRecord*>(body.getUserPointer());
  record_->gravityByAction = true;
  world_.applyBodySettings(*record_);
  build(body);
}

void VehicleRig::bodyRemoved() {
  if (record_ && record_->alive && record_->body && record_->handle.get()) {
    record_->gravityByAction = false;
    world_.applyBodySettings(*record_);
  }
  record_ = nullptr;
  vehicle_.reset();
  raycaster_.chassis = nullptr;
}

void VehicleRig::build(btRigidBody& body) {
  const VehicleSettings& s = owner_.settings;
  ENG_CHECK(s.wheelRadius > 0.f && s.suspensionRestLength > 0.f, "vehicle wheels need a radius and a suspension");
  ENG_CHECK(s.maxRpm > s.idleRpm && s.idleRpm > 0.f, "the engine's limiter must lie above its idle speed");
  ENG_CHECK(s.topSpeedKmh > 0.f && s.peakTorque > 0.f, "a vehicle needs a top speed and some torque");
  raycaster_.chassis = &body;
  hadGround_.fill(false);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &body, &raycaster_);
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  const float x = s.halfTrack, y = s.connectionHeight;
  const btVector3 points[4] = {{-x, y, s.frontAxleZ}, {x, y, s.frontAxleZ}, {-x, y, s.rearAxleZ}, {x, y, s.rearAxleZ}};
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = vehicle_->addWheel(points[i], down, axle, s.suspensionRestLength, s.wheelRadius, tuning, i < 2);
    w.m_suspensionStiffness = s.suspensionStiffness;
    w.m_wheelsDampingCompression = s.dampingCompression;
    w.m_wheelsDampingRelaxation = s.dampingRelaxation;
    w.m_frictionSlip = s.tyreGrip;
    w.m_rollInfluence = s.rollInfluence;
    w.m_maxSuspensionTravelCm = s.suspensionTravel * 100.f;
    // Well above the static load of a heavy vehicle (the default of 6 kN cannot hold a bus).
    const float mass = body.getInvMass() > 0 ? 1.f / body.getInvMass() : record_->component->mass();
    w.m_maxSuspensionForce = mass * kGravity * 2.5f;
  }
  vehicle_->resetSuspension();
}

void VehicleRig::updateAction(btCollisionWorld*, btScalar step) {
  if (!vehicle_) return;
  btRigidBody& chassis = *vehicle_->getRigidBody();
  VehicleController& c = owner_;
  const VehicleSettings& s = c.settings;
  const float dt = static_cast<float>(step);
  // The tyres' grip follows the settings (a wet road lowers it while the vehicle is built).
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->getWheelInfo(i).m_frictionSlip = s.tyreGrip;

  if (chassis.isKinematicObject() || chassis.getInvMass() <= 0) {
    // Held by code (a cut scene): the wheels only follow.
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
      vehicle_->applyEngineForce(0, i);
      vehicle_->setBrake(0, i);
      vehicle_->updateWheelTransform(i, false);
    }
    c.engineRpm_ = inputEnabled ? s.idleRpm : 0.f;
    c.braking_ = false;
    c.handbrakeOn_ = false;
    return;
  }

  const float mass = 1.f / chassis.getInvMass();
  if (record_ && record_->component && record_->component->useGravity()) {
    chassis.setLinearVelocity(chassis.getLinearVelocity() + toBt(world_.gravity) * step);
  }
  const btVector3 forwardWS = chassis.getWorldTransform().getBasis().getColumn(2);
  btVector3 velocity = chassis.getLinearVelocity();
  const float forwardSpeed = velocity.dot(forwardWS);
  const btVector3 flatVelocity(velocity.x(), 0, velocity.z());
  const float flatSpeed = flatVelocity.length();

  DriveCommand cmd = inputEnabled ? command : DriveCommand{0.f, 1.f, 0.f, true};
  const int gear = c.gear_;
  const int gears = std::max(1, c.gearCount());
  const float ratio = gear < 0 ? s.reverseRatio : s.forwardRatios.empty() ? 1.f
                                                  : s.forwardRatios[std::clamp(gear, 0, gears - 1)];
  const float fd = finalDrive(s);

  // Engine speed follows the driven wheels; at pull-away a slipping clutch lets it rev.
  const float wheelRpm = std::abs(forwardSpeed) / (2.f * kPi * s.wheelRadius) * 60.f;
  const float geared = wheelRpm * ratio * fd;
  float rpm = std::max(s.idleRpm, geared);
  if (cmd.drive > 0.f && !c.shifting_ && geared < kClutchLockRpm) {
    rpm = std::max(rpm, s.idleRpm + cmd.drive * (kClutchLockRpm - s.idleRpm));
  }
  if (!inputEnabled) rpm = s.idleRpm;

  float driveForce = 0.f;
  if (inputEnabled && !c.shifting_ && cmd.drive > 0.f && geared < s.maxRpm) {
    const float torque = cmd.drive * s.peakTorque * torqueFactor(s, std::min(rpm, s.maxRpm));
    driveForce = torque * ratio * fd * s.drivetrainEfficiency / s.wheelRadius;
    if (gear < 0) {
      if (-forwardSpeed * 3.6f >= s.reverseTopSpeedKmh) driveForce = 0.f;
      driveForce = -driveForce;
    } else if (forwardSpeed * 3.6f >= s.topSpeedKmh) {
      driveForce = 0.f;
    }
  }
  const bool braking = cmd.stop > 0.02f;
  // A wheel with drive ignores its brake: braking cuts the drive.
  if (braking) driveForce = 0.f;

  // Brakes are impulses per wheel and step: scale them to the step so the deceleration holds.
  const float serviceImpulse = cmd.stop * s.brakeDeceleration * mass * dt / 4.f;
  const float handImpulse = cmd.handbrake ? s.handbrakeDeceleration * mass * dt / 2.f : 0.f;
  for (int i = 0; i < 4; ++i) {
    const bool rear = i >= 2;
    vehicle_->applyEngineForce(rear ? driveForce / 2.f : 0.f, i);
    vehicle_->setBrake(serviceImpulse + (rear ? handImpulse : 0.f), i);
  }

  // Steering: the lock narrows with speed so that a full turn at speed stays on its wheels.
  const float speedShare = std::clamp(flatSpeed / std::max(1.f, s.topSpeedKmh / 3.6f), 0.f, 1.f);
  const float lock = s.maxSteerAngle + (s.highSpeedSteerAngle - s.maxSteerAngle) * speedShare;
  const float target = std::clamp(cmd.steer, -1.f, 1.f) * lock;
  const float maxTurn = s.steerSpeed * dt;
  c.steerAngle_ += std::clamp(target - c.steerAngle_, -maxTurn, maxTurn);
  const float steerRad = c.steerAngle_ * kPi / 180.f;
  vehicle_->setSteeringValue(steerRad, 0);
  vehicle_->setSteeringValue(steerRad, 1);

  // What the step found before it, so that a kerb the bus is refused leaves no mark on it.
  BeforeStep before{chassis.getAngularVelocity(), chassis.getLinearVelocity().y(), {}};
  for (int i = 0; i < 4 && i < vehicle_->getNumWheels(); ++i) before.rays[static_cast<std::size_t>(i)] = vehicle_->getWheelInfo(i).m_raycastInfo;
  vehicle_->updateVehicle(step);
  climbSteps(chassis, before);

  bool grounded = false;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) grounded |= vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;

  // Rolling resistance and air drag, which the raycast vehicle does not have.
  velocity = chassis.getLinearVelocity();
  btVector3 flat(velocity.x(), 0, velocity.z());
  const float v = flat.length();
  if (v > 1e-4f) {
    const float resist = (grounded ? s.rollingResistance * mass * kGravity : 0.f) + 0.5f * kAirDensity * s.dragArea * v * v;
    const float dv = std::min(v, resist / mass * dt);
    chassis.setLinearVelocity(velocity - flat / v * dv);
  }

  // Standstill hold: raycast wheels creep and jitter at rest.
  const bool held = !inputEnabled || ((braking || cmd.handbrake) && cmd.drive < 0.05f) || (cmd.drive < 0.05f && v < 0.15f);
  if (grounded && held && v < s.holdSpeed) {
    velocity = chassis.getLinearVelocity();
    chassis.setLinearVelocity(btVector3(0, velocity.y(), 0));
    btVector3 w = chassis.getAngularVelocity();
    chassis.setAngularVelocity(btVector3(w.x(), 0, w.z()));
  }

  c.engineRpm_ = rpm;
  c.braking_ = braking;
  c.handbrakeOn_ = cmd.handbrake;
}

void VehicleRig::climbSteps(btRigidBody& chassis, const BeforeStep& before) {
  const VehicleSettings& s = owner_.settings;
  float keep = 1.f;
  const btVector3 v = chassis.getLinearVelocity();
  const btVector3 flat(v.x(), 0, v.z());
  const float speed = flat.length();
  for (int i = 0; i < vehicle_->getNumWheels() && i < 4; ++i) {
    const btWheelInfo::RaycastInfo& ray = vehicle_->getWheelInfo(i).m_raycastInfo;
    const std::size_t w = static_cast<std::size_t>(i);
    if (!ray.m_isInContact) {
      hadGround_[w] = false;
      continue;
    }
    const btVector3 point = ray.m_contactPointWS;
    const float rise = point.y() - groundHeight_[w];
    // A wheel that moved further than any step's drive was put somewhere new (the bus placed by
    // code): it climbed nothing on the way.
    const btVector3 moved(point.x() - groundPoint_[w].x(), 0, point.z() - groundPoint_[w].z());
    const bool placed = moved.length2() > kPlacedMetres * kPlacedMetres;
    if (hadGround_[w] && !placed && rise > s.stepMinRise) {
      btVector3 normal;
      float past = 0.f;
      // Only the leading axle decides; the trailing wheels follow it up.
      const bool front = i < 2;
      const bool leading = front == (flat.dot(chassis.getWorldTransform().getBasis().getColumn(2)) >= 0);
      // Out of the bus on this wheel's side (the layout is left, right; front, then rear).
      const btVector3 right = chassis.getWorldTransform().getBasis().getColumn(0);
      const btVector3 outward = btVector3(right.x(), 0, right.z()).normalized() * (i % 2 ? 1.f : -1.f);
      if (leading && kerbFace(groundPoint_[w], point, rise, outward, normal, past)) {
        // Square: the way the bus moves runs straight at the face.
        const float into = speed > 1e-3f ? -flat.dot(normal) / speed : 1.f;
        const bool square = into >= std::cos(s.kerbSquareDegrees * kPi / 180.f);
        if (speed >= s.kerbMountSpeed || !square) {
          // Its ground stays the road's: a wheel still over the kerb next step is refused again.
          refuseKerb(chassis, normal, past, true);
          undoStrike(chassis, before, i);
          return;
        }
      } else if (!leading && !followsUp(w, point) && kerbFace(groundPoint_[w], point, rise, outward, normal, past)) {
        // A trailing wheel meets a face its leading wheel never climbed: the rear swinging in
        // after the front was turned off, or cutting a corner. It is put back off, unturned.
        refuseKerb(chassis, normal, past, false);
        undoStrike(chassis, before, i);
        return;
      }
      // The suspension lifts a wheel onto the kerb at once; the tyre's bump against its face is
      // what the raycast wheel lacks, so it is taken from the speed here.
      keep *= std::max(0.f, 1.f - s.stepSpeedLoss * rise);
    }
    groundHeight_[w] = point.y();
    groundPoint_[w] = point;
    hadGround_[w] = true;
  }
  if (keep >= 1.f) return;
  const btVector3 now = chassis.getLinearVelocity();
  chassis.setLinearVelocity(btVector3(now.x() * keep, now.y(), now.z() * keep));
}

bool VehicleRig::kerbFace(const btVector3& from, const btVector3& to, float rise, const btVector3& outward, btVector3& normal,
                          float& past) const {
  // Halfway up the step, from a little behind where the wheel stood (a ray starting at a face
  // slips through it) to a little beyond where it stands.
  const float y = from.y() + rise * 0.5f;
  const btVector3 was(from.x(), y, from.z()), now(to.x(), y, to.z());
  const auto cast = [&](const btVector3& dir) {
    return world_.rayTest(was - dir * 0.5f, now + dir * 0.3f, vehicle_->getRigidBody(), false);
  };
  const btVector3 across(to.x() - from.x(), 0, to.z() - from.z());
  WorldImpl::RayResult hit;
  if (across.length() > 1e-4f) hit = cast(across.normalized());
  // Running almost along the face, the wheel's own path does not cross it: look out of the
  // wheel's side of the bus instead, where a kerb it runs along must stand.
  if (!hit.object) hit = cast(outward);
  if (!hit.object) return false;
  normal = btVector3(hit.normal.x(), 0, hit.normal.z());
  if (normal.length2() < 1e-6f) return false;
  normal.normalize();
  // The wheel's contact lies this far beyond the face, measured out of it.
  past = std::max(0.f, static_cast<float>((hit.point - now).dot(normal)));
  // A face metres behind the wheel is not one it just rolled onto.
  return past < 1.f;
}

void VehicleRig::undoStrike(btRigidBody& chassis, const BeforeStep& before, int wheel) {
  // The suspension already pushed that wheel's corner up this step: without taking the push
  // back, each refused strike rolls the bus onto the kerb a little more.
  const btVector3 w = chassis.getAngularVelocity();
  chassis.setAngularVelocity(btVector3(before.angular.x(), w.y(), before.angular.z()));
  const btVector3 v = chassis.getLinearVelocity();
  chassis.setLinearVelocity(btVector3(v.x(), std::min(v.y(), before.verticalSpeed), v.z()));
  vehicle_->getWheelInfo(wheel).m_raycastInfo = before.rays[static_cast<std::size_t>(wheel)];
  vehicle_->updateWheelTransform(wheel, false);
}

bool VehicleRig::followsUp(std::size_t wheel, const btVector3& point) const {
  const std::size_t partner = wheel ^ 2u;  // the same side of the other axle
  return hadGround_[partner] && groundHeight_[partner] >= point.y() - owner_.settings.stepMinRise;
}

void VehicleRig::refuseKerb(btRigidBody& chassis, const btVector3& normal, float past, bool turnAlong) {
  const VehicleSettings& s = owner_.settings;
  btTransform pose = chassis.getWorldTransform();
  pose.setOrigin(pose.getOrigin() + normal * (past + 0.03f));
  // Turn the heading towards the kerb's line: the side of the face the bus already runs along.
  const btVector3 forward = pose.getBasis().getColumn(2);
  btVector3 along = normal.cross(btVector3(0, 1, 0));
  if (along.dot(forward) < 0) along = -along;
  const btVector3 flatForward = btVector3(forward.x(), 0, forward.z()).normalized();
  float turn = std::atan2(flatForward.cross(along).y(), flatForward.dot(along));
  // Met squarely (too fast to climb), the bus stops at the face and is not turned either way.
  if (!turnAlong || std::abs(turn) > (90.f - s.kerbSquareDegrees) * kPi / 180.f) turn = 0.f;
  btQuaternion yaw(btVector3(0, 1, 0), turn * std::clamp(s.kerbSteerOff, 0.f, 1.f));
  pose.setBasis(btMatrix3x3(yaw) * pose.getBasis());
  chassis.setWorldTransform(pose);
  if (chassis.getMotionState()) chassis.getMotionState()->setWorldTransform(pose);
  // The speed into the face is gone; along it, the bus runs on, turned with its heading.
  btVector3 v = chassis.getLinearVelocity();
  const float into = v.dot(normal);
  if (into < 0) v -= normal * into;
  chassis.setLinearVelocity(btMatrix3x3(yaw) * v);
  const btVector3 w = chassis.getAngularVelocity();
  chassis.setAngularVelocity(btVector3(w.x(), 0, w.z()));
}

}  // namespace eng::detail
