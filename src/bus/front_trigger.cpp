#include "bus/front_trigger.h"

#include "bus/wheel_rotation.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace game {

bool FrontTrigger::blocks(const eng::Collider& other) {
  const eng::SceneObject& o = other.object();
  return o.compareTag(eng::kPlayerTag) || o.compareTag(kTrafficTag);
}

void holdVehicle(eng::SceneObject& vehicle, bool hold) {
  if (auto* path = vehicle.getComponent<eng::PathFollower>()) hold ? path->pause(0.f) : path->resume();
  if (auto* body = vehicle.getComponent<eng::Rigidbody>()) body->setKinematic(hold);
  for (WheelRotation* wheel : vehicle.getComponentsInChildren<WheelRotation>(true)) wheel->setEnabled(!hold);
}

void FrontTrigger::start() { initRotation = transform().eulerAngles(); }

void FrontTrigger::onTriggerStay(eng::Collider& other) {
  if (!blocks(other)) return;
  holdVehicle(object(), true);
}

void FrontTrigger::onTriggerExit(eng::Collider& other) {
  if (!blocks(other)) return;
  delay = kResumeDelay;
  counting_ = true;
}

void FrontTrigger::update() {
  if (!counting_) return;
  if (delay <= 0.f) {
    holdVehicle(object(), false);
    delay = -1.f;
    counting_ = false;
  } else {
    delay -= time().deltaTime();
  }
}

void FrontTrigger::lateUpdate() {
  // Hold the starting pitch and roll; the heading is the path's. A vehicle nothing moved since
  // it was last levelled (one standing in a queue) is left alone, so systems that skip unmoved
  // objects skip it too.
  eng::Transform& t = transform();
  const glm::vec2 held{initRotation.x, initRotation.z};
  if (t.poseStamp() == levelledStamp_ && held == levelledTilt_) return;
  initRotation.y = eng::Transform::headingFromQuat(t.rotation());
  t.setEulerAngles(initRotation);
  levelledStamp_ = t.poseStamp();
  levelledTilt_ = held;
}

}  // namespace game
