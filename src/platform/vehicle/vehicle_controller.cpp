/*
 * Runs the gearbox and leaves a command for a VehicleRig, which is attached to the physics world
 * as an action. Attaching is tried on waking, on enabling and at each fixed step, so a Rigidbody
 * or world that turns up late is still picked up. A fixed step limits the inputs, settles
 * direction and gear, then writes the command; update() separately copies wheel poses to the wheel
 * objects. Gear changes are timed sequences, and shifting_ keeps the automatic logic from starting
 * another meanwhile.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_rig.h"

namespace eng {

namespace {
// Below this forward speed (m/s) the automatic gearbox may change direction.
constexpr float kDirectionChangeSpeed = 0.5f;

VehicleControls clamped(const VehicleControls& c) {
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.f; };
  return {std::clamp(finite(c.throttle), 0.f, 1.f), std::clamp(finite(c.brake), 0.f, 1.f),
          std::clamp(finite(c.steer), -1.f, 1.f), c.handbrake};
}
}  // namespace

VehicleController::VehicleController() = default;

VehicleController::VehicleController(VehicleSettings s) : settings(std::move(s)) {}

// The rig is tied to one body, so a copy starts without one, in first gear and with default
// controls. The copied wheel handles are re-pointed by remapAfterClone().
VehicleController::VehicleController(const VehicleController& other)
    : ComponentOf<VehicleController>(other),
      settings(other.settings),
      wheelObjects(other.wheelObjects),
      gearMode_(other.gearMode_) {}

VehicleController::~VehicleController() = default;

void VehicleController::remapAfterClone(const CloneMap& map) {
  for (auto& w : wheelObjects) w = map.remap(w);
}

void VehicleController::attachRig() {
  if (rig_ && rig_->attached) return;
  auto* world = engine().findService<PhysicsWorld>();
  Rigidbody* body = object().getComponent<Rigidbody>();
  if (!world || !body) return;
  // The rig is created only once both world and body exist, so a null rig_ tells onEnable() that
  // one of them was missing.
  if (!rig_) rig_ = std::make_unique<detail::VehicleRig>(*this, world->impl());
  world->attachAction(*body, *rig_);
  rig_->attached = true;
}

void VehicleController::awake() { attachRig(); }

void VehicleController::onEnable() {
  attachRig();
  if (!rig_) {
    log().error("VehicleController on '" + object().name() + "' needs a Rigidbody on its object and a PhysicsWorld");
  } else {
    rig_->inputEnabled = true;
  }
  // A change cut short by deactivation would otherwise leave the drive cut for good.
  if (shifting_ && runningSequences() == 0) {
    // The sequence that would have engaged the gear is gone, so the change is completed here at
    // once.
    gear_ = shiftTarget_;
    shifting_ = false;
  }
}

void VehicleController::onDisable() {
  if (rig_) rig_->inputEnabled = false;
}

void VehicleController::onDestroy() {
  if (rig_ && rig_->attached) {
    // Detaching comes before the reset so that the world is not left with a destroyed action.
    if (auto* world = engine().findService<PhysicsWorld>()) world->detachAction(*rig_);
  }
  rig_.reset();
}

Sequence VehicleController::gearChange(int targetGear) {
  // With six forward gears a target of 9 becomes 5. The max() keeps the upper bound at 0 when
  // there are no ratios, since clamp needs its bounds in order.
  shiftTarget_ = std::clamp(targetGear, -1, std::max(0, gearCount() - 1));
  shifting_ = true;
  co_await waitSeconds(settings.shiftSeconds);
  gear_ = shiftTarget_;
  shifting_ = false;
}

void VehicleController::changeGear(int targetGear) {
  // An earlier change left running would wake first, engage the new target too soon and clear
  // shifting_. This ends every sequence on the component, not just gear changes.
  stopAllSequences();
  startSequence(gearChange(targetGear));
}

void VehicleController::resetGear() {
  stopAllSequences();
  // A stopped sequence never reaches its own last lines, so the flag has to be cleared here.
  shifting_ = false;
  gear_ = 0;
}

float VehicleController::speed() const {
  const Rigidbody* body = object().getComponent<Rigidbody>();
  return body ? body->speed() : 0.f;
}

float VehicleController::forwardSpeed() const {
  const Rigidbody* body = object().getComponent<Rigidbody>();
  return body ? glm::dot(body->velocity(), transform().forward()) : 0.f;
}

// Zero until the rig is built, which makes wheel() return a default state and update() pose
// nothing.
int VehicleController::wheelCount() const { return rig_ && rig_->built() ? rig_->vehicle()->getNumWheels() : 0; }

WheelState VehicleController::wheel(int index) const {
  WheelState out;
  if (index < 0 || index >= wheelCount()) return out;
  const btWheelInfo& w = rig_->vehicle()->getWheelInfo(index);
  out.position = detail::toGlm(w.m_worldTransform.getOrigin());
  out.rotation = detail::toGlm(w.m_worldTransform.getRotation());
  out.inContact = w.m_raycastInfo.m_isInContact;
  out.steerDegrees = w.m_steering * 180.f / 3.14159265f;
  return out;
}

void VehicleController::fixedUpdate() {
  attachRig();
  if (!rig_) return;
  // Works on a limited copy; controls_ keeps what the input source wrote.
  const VehicleControls in = clamped(controls_);
  float drive = in.throttle, stop = in.brake;
  const float vf = forwardSpeed();

  if (gearMode_ == GearMode::Automatic) {
    // In reverse the pedals swap: the brake pedal drives backwards, the throttle stops.
    if (gear_ < 0) std::swap(drive, stop);
    // Direction changes only on a fresh press after standing still, so a driver holding the
    // brake at a stop stays put.
    const bool still = std::abs(vf) < kDirectionChangeSpeed;
    if (!still) {
      // Moving disarms the direction change, so the brake press that stopped the bus cannot also
      // select reverse. Both pedals must first drop below 0.05 at a standstill.
      rig_->directionArmed = false;
    } else if (in.brake < 0.05f && in.throttle < 0.05f) {
      rig_->directionArmed = true;
    }
    if (!shifting_ && still && rig_->directionArmed) {
      // These tests use the pedals as pressed, not the swapped pair. A press must pass 0.1 with
      // the other pedal under 0.05, so a light touch on either selects nothing.
      if (gear_ >= 0 && in.brake > 0.1f && in.throttle < 0.05f) {
        rig_->directionArmed = false;
        changeGear(-1);
      } else if (gear_ < 0 && in.throttle > 0.1f && in.brake < 0.05f) {
        rig_->directionArmed = false;
        changeGear(0);
      }
    }
  }
  // Forward gears change by engine speed in both modes.
  if (!shifting_ && gear_ >= 0) {
    // Shifting up needs some throttle and forward motion. Shifting down needs neither, so a
    // coasting bus steps back towards first, one gear per change.
    if (engineRpm_ > settings.upshiftRpm && gear_ < gearCount() - 1 && drive > 0.05f && vf > 0.f) {
      changeGear(gear_ + 1);
    } else if (engineRpm_ < settings.downshiftRpm && gear_ > 0) {
      changeGear(gear_ - 1);
    }
  }
  // Written last so that it carries the swapped pedals: in automatic reverse, brake 0.8 with no
  // throttle becomes drive 0.8 and stop 0.
  rig_->command = {drive, stop, in.steer, in.handbrake};
}

}  // namespace eng

namespace eng {

void VehicleController::update() {
  // Either list may be the shorter one; wheels without an object, and objects without a wheel, are
  // passed over.
  const int n = std::min<int>(wheelCount(), static_cast<int>(wheelObjects.size()));
  for (int i = 0; i < n; ++i) {
    SceneObject* w = wheelObjects[i].get();
    if (!w) continue;
    const WheelState s = wheel(i);
    w->transform().setPosition(s.position);
    w->transform().setRotation(s.rotation);
  }
}

}  // namespace eng
