#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng {

namespace {
float wrap180(float degrees) {
  float d = std::fmod(degrees + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}
// Fraction of the remaining gap closed in `dt` at `rate` per second, whatever the frame rate.
float approach(float rate, float dt) { return 1.f - std::exp(-rate * dt); }
// How far ahead of the eye the driver's seat view looks, metres.
constexpr float kCabLookAhead = 30.f;
// Where the kerb runs when the bus stands at it: this far right of the bus's middle, metres.
constexpr float kKerbSide = 2.2f;
}  // namespace

void FollowCamera::remapAfterClone(const CloneMap& map) { target = map.remap(target); }

void FollowCamera::toggleView() {
  view = view == View::Chase ? View::DriverSeat : View::Chase;
  snapNext_ = true;
}

glm::vec3 FollowCamera::unobstructed(const SceneObject& chased, glm::vec3 focus, glm::vec3 wanted) {
  pulledIn_ = false;
  const auto* world = engine().findService<PhysicsWorld>();
  const glm::vec3 way = wanted - focus;
  const float length = glm::length(way);
  if (!world || length <= nearest) return wanted;
  const glm::vec3 dir = way / length;
  // A thin ray would let the edge of a wall into the picture: a few rays round the line stand
  // in for a sphere of `clearance`.
  const glm::vec3 side = glm::normalize(glm::cross(dir, glm::vec3(0.f, 1.f, 0.f)) + glm::vec3(1e-6f, 0.f, 0.f));
  const glm::vec3 up = glm::cross(side, dir);
  const auto* body = chased.getComponent<Rigidbody>();
  float reach = length;
  for (const glm::vec3 offset : {glm::vec3(0.f), side * clearance, -side * clearance, up * clearance, -up * clearance}) {
    if (auto hit = world->raycast(focus + offset, dir, length + clearance, false, body)) {
      reach = std::min(reach, hit->distance - clearance);
    }
  }
  if (reach >= length) return wanted;
  pulledIn_ = true;
  return focus + dir * std::max(nearest, reach);
}

void FollowCamera::placeInCab(const SceneObject& chased) {
  const Transform& t = chased.transform();
  const auto* vehicle = chased.getComponent<VehicleController>();
  const glm::vec3 eye = vehicle ? vehicle->settings.driverEye : glm::vec3(0.f, 2.3f, 4.5f);
  const glm::vec3 at = t.position() + t.rotation() * eye;
  transform().setPosition(at);
  if (lookRight) {
    // Out of the door side, down at the kerb a few metres ahead of the front right wheel.
    transform().lookAt(t.position() + t.right() * kKerbSide + t.forward() * (eye.z + 4.f));
  } else {
    transform().lookAt(at + t.forward() * kCabLookAhead - t.up() * (eye.y * 0.5f));
  }
  heading_ = t.eulerAngles().y;
  pulledIn_ = false;
}

void FollowCamera::lateUpdate() {
  SceneObject* chased = target.get();
  if (!chased) {
    chased = chased_.get();
    if (!chased || !chased->activeInHierarchy() || !chased->compareTag(kPlayerTag)) {
      chased = scene().findWithTag(kPlayerTag);
    }
  }
  if (chased != chased_.get()) {
    chased_ = Handle<SceneObject>(chased);
    snapNext_ = true;
  }
  if (!chased) return;

  if (view == View::DriverSeat) {
    placeInCab(*chased);
    snapNext_ = true;  // back in the chase view, start from behind the bus at once
    return;
  }
  const Transform& t = chased->transform();
  const float dt = time().deltaTime();
  const float wanted = t.eulerAngles().y;
  heading_ = snapNext_ ? wanted : heading_ + wrap180(wanted - heading_) * approach(turnRate, dt);
  const glm::vec3 behind = Transform::quatFromEuler({0.f, heading_, 0.f}) * glm::vec3(0.f, 0.f, -1.f);
  glm::vec3 desired = t.position() + behind * distance + glm::vec3(0.f, height, 0.f);
  glm::vec3 focus = t.position() + glm::vec3(0.f, lookHeight, 0.f);
  if (lookRight) {
    // Low beside the right rear corner, along the side towards the front right wheel.
    const glm::vec3 right = glm::cross(-behind, glm::vec3(0.f, 1.f, 0.f)) * -1.f;
    desired = t.position() + behind * (distance * 0.45f) + right * (kKerbSide + 1.5f) + glm::vec3(0.f, height * 0.5f, 0.f);
    focus = t.position() - behind * 6.f + right * kKerbSide;
  }
  const glm::vec3 now = snapNext_ ? desired : glm::mix(transform().position(), desired, approach(followRate, dt));
  // Smoothing only eases the camera out again: it never lags inside a wall.
  transform().setPosition(unobstructed(*chased, focus, now));
  transform().lookAt(focus);
  snapNext_ = false;
}

}  // namespace eng
