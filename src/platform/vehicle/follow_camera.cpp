#include "platform/vehicle/follow_camera.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/vehicle/player_tag.h"

namespace eng {

namespace {
float wrap180(float degrees) {
  float d = std::fmod(degrees + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}
// Fraction of the remaining gap closed in `dt` at `rate` per second, whatever the frame rate.
float approach(float rate, float dt) { return 1.f - std::exp(-rate * dt); }
}  // namespace

void FollowCamera::remapAfterClone(const CloneMap& map) { target = map.remap(target); }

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

  const Transform& t = chased->transform();
  const float dt = time().deltaTime();
  const float wanted = t.eulerAngles().y;
  heading_ = snapNext_ ? wanted : heading_ + wrap180(wanted - heading_) * approach(turnRate, dt);
  const glm::vec3 behind = Transform::quatFromEuler({0.f, heading_, 0.f}) * glm::vec3(0.f, 0.f, -1.f);
  const glm::vec3 desired = t.position() + behind * distance + glm::vec3(0.f, height, 0.f);
  const glm::vec3 now = snapNext_ ? desired : glm::mix(transform().position(), desired, approach(followRate, dt));
  transform().setPosition(now);
  transform().lookAt(t.position() + glm::vec3(0.f, lookHeight, 0.f));
  snapNext_ = false;
}

}  // namespace eng
