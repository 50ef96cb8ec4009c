#include "autopilot/mischief.h"

#include <cmath>
#include <limits>

namespace autopilot {

namespace {
// Ram mischief: reverse for this long after each hit.
constexpr float kBackSeconds = 3.f;
}  // namespace

void MischiefDriver::step(Mischief kind, eng::SceneObject& bus, const BusState& state, float dt, float comfort,
                          const content::World& map, BusDriver& driver, std::string& doing) {
  if (kind == Mischief::IdleAfterBoarding) {
    setControls(bus, driver.controller().hold());
    doing = "idling";
    return;
  }
  doing = "ramming";
  setControls(bus, ram(state, dt, comfort, map, driver));
}

// Ramming: at the nearest building, back off, and again.
eng::VehicleControls MischiefDriver::ram(const BusState& state, float dt, float comfort, const content::World& map,
                                         BusDriver& driver) {
  eng::VehicleControls c;
  switch (ram_) {
    case Ram::Charge: return charge(state, dt, comfort, map, driver);
    case Ram::Release:  // both pedals up at a standstill, so that the brake picks reverse
      if (std::fabs(state.forwardSpeed) < 0.2f) ramTimer_ += dt;
      if (ramTimer_ > 0.2f) {
        ram_ = Ram::SelectReverse;
        ramTimer_ = 0.f;
      }
      break;
    case Ram::SelectReverse:
      c.brake = 1.f;
      ramTimer_ += dt;
      if (state.travelDirection < 0) {
        ram_ = Ram::Back;
        ramTimer_ = kBackSeconds;
      } else if (ramTimer_ > 2.f) {
        ram_ = Ram::Release;
        ramTimer_ = 0.f;
      }
      break;
    case Ram::Back:  // in reverse the brake pedal drives backwards
      c.brake = 0.8f;
      ramTimer_ -= dt;
      if (ramTimer_ <= 0.f) ram_ = Ram::Halt;
      break;
    case Ram::Halt:
      c.throttle = 1.f;  // brakes while in reverse
      if (std::fabs(state.forwardSpeed) < 0.2f) {
        ram_ = Ram::Charge;
        driver.controller().clear();
      }
      break;
  }
  return c;
}

eng::VehicleControls MischiefDriver::charge(const BusState& state, float dt, float comfort, const content::World& map,
                                            BusDriver& driver) {
  DriveController& wheel = driver.controller();
  if (!wheel.hasPath() || driver.hasTarget()) {
    driver.forgetTarget();
    const content::Box* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const content::Box& b : map.buildings) {
      const float d = glm::length(glm::vec3(b.center.x, 0.f, b.center.z) - state.position);
      if (d < best) {
        best = d;
        nearest = &b;
      }
    }
    if (!nearest) return wheel.hold();
    // Aim well past the wall so the bus is still at speed when it meets it.
    const glm::vec3 at(nearest->center.x, 0.f, nearest->center.z);
    wheel.setPath(Planner::straightLine(state.position, at + glm::normalize(at - state.position) * 50.f));
    ramComfort_ = comfort;
  }
  eng::VehicleControls c = wheel.step(state, {}, dt);
  // Set to reverse from the last backing off: the controller selects forward first.
  if (state.travelDirection > 0) {
    c.brake = 0.f;
    c.throttle = 1.f;
  }
  // The comfort bar drops at each hit: back off and go again.
  if (comfort < ramComfort_ - 0.5f && state.speed < 3.f) {
    ram_ = Ram::Release;
    ramTimer_ = 0.f;
    c = {};
  }
  return c;
}

}  // namespace autopilot
