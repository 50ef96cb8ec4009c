/*
 * Turns the raw values the setters store into limited vehicle controls. output() cleans and scales
 * them without changing any state, while the button ramp and its share of lock advance only in
 * update(), which then writes the result to the vehicle. The scheme switches are static, so
 * enabling one instance can change the steering of the others.
 */
#include "platform/vehicle/driving_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng {

namespace {
// std::clamp passes NaN through, so a bad reading is turned into 0 before any limit is applied.
float finite(float v) { return std::isfinite(v) ? v : 0.f; }
float moveToward(float from, float to, float maxStep) { return from + std::clamp(to - from, -maxStep, maxStep); }
}  // namespace

SteeringScheme DrivingControls::scheme() {
  if (steeringWheelOn) return SteeringScheme::Wheel;
  if (tiltOn) return SteeringScheme::Tilt;
  return SteeringScheme::Buttons;
}

void DrivingControls::remapAfterClone(const CloneMap& map) { vehicle = map.remap(vehicle); }

// A set `vehicle` wins even while inactive; the found one is kept only while its object is active,
// then the tag is looked up again.
VehicleController* DrivingControls::target() {
  if (VehicleController* v = vehicle.get()) return v;
  if (VehicleController* v = found_.get(); v && v->object().activeInHierarchy()) return v;
  SceneObject* bus = scene().findWithTag(kPlayerTag);
  found_ = Handle<VehicleController>(bus ? bus->getComponent<VehicleController>() : nullptr);
  return found_.get();
}

void DrivingControls::onEnable() {
  switch (store().read(kSchemeKey)) {
    case 2:
      steeringWheelOn = true;
      tiltOn = false;
      break;
    case 1:
      tiltOn = true;
      steeringWheelOn = false;
      break;
    case 0:
      steeringWheelOn = tiltOn = false;
      break;
    default:
      break;  // an unknown value leaves the switches as they are
  }
}

void DrivingControls::onDisable() {
  // Hidden controls hold nothing down.
  left_ = right_ = handbrake_ = false;
  tilt_ = wheelAngle_ = throttle_ = brake_ = buttonSteer_ = 0.f;
  // update() stops with the component, so the last throttle or steer would otherwise stay in the
  // vehicle's controls.
  if (driveVehicle) {
    if (VehicleController* v = target()) v->controls() = VehicleControls{};
  }
}

VehicleControls DrivingControls::output() const {
  VehicleControls out;
  out.throttle = std::clamp(finite(throttle_), 0.f, 1.f);
  out.brake = std::clamp(finite(brake_), 0.f, 1.f);
  out.handbrake = handbrake_;
  switch (scheme()) {
    case SteeringScheme::Buttons: out.steer = buttonSteer_ * buttonLock_; break;
    case SteeringScheme::Tilt: {
      const float t = finite(tilt_);
      const float span = std::max(1e-3f, tiltFullLock - tiltDeadZone);
      // Measured from the edge of the dead zone, so steering starts at 0 without a jump: with the
      // defaults a tilt of 0.25 gives (0.25 - 0.05) / 0.4 = 0.5.
      const float amount = std::abs(t) <= tiltDeadZone ? 0.f : std::min(1.f, (std::abs(t) - tiltDeadZone) / span);
      out.steer = t < 0.f ? -amount : amount;
      break;
    }
    case SteeringScheme::Wheel:
      out.steer = std::clamp(finite(wheelAngle_) / std::max(1.f, wheelFullLock), -1.f, 1.f);
      break;
  }
  return out;
}

float DrivingControls::buttonRateAt(float speed) const {
  return buttonSteerRate / (1.f + std::max(0.f, finite(speed)) / std::max(0.1f, rateHalvingSpeed));
}

float DrivingControls::buttonLockAt(float speed) const {
  // With the defaults, 11 m/s is 8 over, giving 1 / (1 + 8 / 8) = half lock.
  const float over = std::max(0.f, finite(speed) - fullLockSpeed);
  return 1.f / (1.f + over / std::max(0.1f, lockHalvingSpeed));
}

void DrivingControls::update() {
  const float dt = time().deltaTime();
  VehicleController* v = target();
  const float speed = v ? v->speed() : 0.f;
  const float wanted = (right_ ? 1.f : 0.f) - (left_ ? 1.f : 0.f);
  // Back towards the centre (or across it) at the return rate, outwards at the button rate:
  // a tap at speed nudges the bus, a held key still finds the full lock at walking pace.
  const bool outwards = wanted != 0.f && buttonSteer_ * wanted >= 0.f;
  buttonSteer_ = moveToward(buttonSteer_, wanted, (outwards ? buttonRateAt(speed) : centreRate) * dt);
  // Kept apart from the ramp, so a button still held regains lock as the bus slows; set before
  // output() reads it.
  buttonLock_ = buttonLockAt(speed);
  if (driveVehicle && v) v->controls() = output();
}

}  // namespace eng
