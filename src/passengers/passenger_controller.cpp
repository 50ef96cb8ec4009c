#include "passengers/passenger_controller.h"

#include <algorithm>
#include <cmath>

#include "passengers/passenger_random.h"
#include "platform/anim/animation_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace game {

namespace {
using ObjectList = std::vector<eng::Handle<eng::SceneObject>>;

/// The object of element `index`, or nullptr when out of range or destroyed.
eng::SceneObject* at(const ObjectList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}
}  // namespace

PassengerController::PassengerController(const PassengerController& other)
    : ComponentOf<PassengerController>(other),
      anim(other.anim),
      speed(other.speed),
      inSideBus(other.inSideBus),
      outsideBus(other.outsideBus),
      currentWaypoint(other.currentWaypoint) {}

void PassengerController::remapAfterClone(const eng::CloneMap& map) { anim = map.remap(anim); }

const eng::CallTable& PassengerController::callTable() const {
  static const auto table =
      eng::makeCallTable<PassengerController>({{"IdleAnimation", &PassengerController::IdleAnimation}});
  return table;
}

void PassengerController::MovementTowardbus(const ObjectList& points) {
  wayPoints = points;
  setAnimSpeed(kAnimWalk);
  inSideBus = true;
}

void PassengerController::MovementOutwardFromBus(const ObjectList& sideObject) {
  if (auto* b = box()) b->setEnabled(true);
  dropPoints.insert(dropPoints.end(), sideObject.begin(), sideObject.end());
  outsideBus = true;
  setAnimSpeed(kAnimWalk);
}

void PassengerController::MovementOutwardFromBusAtMidStop(const ObjectList& sideObject, const ObjectList& points) {
  if (auto* b = box()) b->setEnabled(true);
  wayPoints = points;
  dropPoints.insert(dropPoints.end(), sideObject.begin(), sideObject.end());
  outsideBus = true;
  setAnimSpeed(kAnimWalk);
}

void PassengerController::IdleAnimation() { setAnimSpeed(kAnimIdle); }

void PassengerController::onEnable() { setAnimSpeed(kAnimIdle); }

void PassengerController::start() {
  // dropPoints is not cleared here: a stop may hand a new copy its drop places before the
  // copy's first start, and a fresh walker's list is empty anyway.
  initRotation = transform().eulerAngles();
  setAnimSpeed(kAnimIdle);
}

void PassengerController::standAtWaitingPlace() {
  inSideBus = false;
  outsideBus = false;
  currentWaypoint = 0;
  setAnimSpeed(kAnimIdle);
}

void PassengerController::update() {
  if (inSideBus) walkIn();
  if (outsideBus && currentWaypoint >= kPickDropPlace) walkOut();
  if (deley >= 0.f) deley -= time().deltaTime();
}

void PassengerController::onTriggerEnter(eng::Collider& other) {
  if (!other.object().compareTag(kWayPointTag)) return;
  if (deley <= kDebounceReady && inSideBus) {
    deley = kDebounceSeconds;
    ++currentWaypoint;
  }
  if (outsideBus) --currentWaypoint;
}

void PassengerController::walkIn() {
  setAnimSpeed(kAnimWalk);
  if (currentWaypoint >= 0 && currentWaypoint < static_cast<int>(wayPoints.size())) {
    eng::SceneObject* target = at(wayPoints, currentWaypoint);
    if (!target) return;
    const glm::vec3 point = target->transform().position();
    turnToward(point);
    switch (currentWaypoint) {
      case 0:
        // Only turns: the walk clip carries the figure to the first waypoint.
        break;
      case 1:
        setAnimSpeed(kAnimWalkFast);
        setBodyInBus(true);
        stepToward(point, speed);
        break;
      case 3:
        setAnimSpeed(kAnimWalkFast);
        stepToward(point, speed);
        break;
      default:  // 2, and 4 or more
        setAnimSpeed(kAnimWalk);
        stepToward(point, speed);
        break;
    }
  } else if (currentWaypoint == kSitDown) {
    inSideBus = false;
    if (auto* b = box()) b->setEnabled(false);
    setAnimSpeed(kAnimSeated);
  } else {
    setAnimSpeed(kAnimIdle);
  }
}

void PassengerController::walkOut() {
  if (currentWaypoint >= 0) {
    if (auto* b = box()) b->setEnabled(true);
    eng::SceneObject* target = at(wayPoints, currentWaypoint);
    if (!target) return;
    const glm::vec3 point = target->transform().position();
    turnToward(point);
    setAnimSpeed(kAnimWalk);
    stepToward(point, kWalkOutRate);
    // Gravity comes back only with the solid collider at the drop place: a falling body with
    // a trigger collider would sink through the ground before it reached waypoint 0.
    return;
  }
  // Past waypoint 0: head for one of the first three drop places ever given.
  const int places = std::min(3, static_cast<int>(dropPoints.size()));
  eng::SceneObject* place = at(dropPoints, randomIndex(places));
  setBodyInBus(false);
  if (auto* b = box()) b->setEnabled(true);
  setAnimSpeed(kAnimWalk);
  if (place) {
    const glm::vec3 point = place->transform().position();
    turnToward(point);
    stepToward(point, speed);
  }
  currentWaypoint = kWalkOutDone;
  invoke("IdleAnimation", kIdleDelay);
  outsideBus = false;
}

void PassengerController::setAnimSpeed(float value) {
  if (auto* a = anim.get()) a->setFloat(kAniSpeed, value);
}

void PassengerController::turnToward(glm::vec3 point) {
  const glm::vec3 d = point - transform().position();
  // Straight above or below: no heading to read, keep the current one.
  if (d.x * d.x + d.z * d.z > 1e-12f) {
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    if (yaw < 0.f) yaw += 360.f;
    initRotation.y = yaw;
  }
  transform().setEulerAngles(initRotation);
}

void PassengerController::stepToward(glm::vec3 point, float rate) {
  const glm::vec3 from = transform().position();
  const float t = std::clamp(time().deltaTime() * rate, 0.f, 1.f);
  transform().setPosition(from + (point - from) * t);
}

eng::Rigidbody* PassengerController::body() const { return object().getComponent<eng::Rigidbody>(); }
eng::BoxCollider* PassengerController::box() const { return object().getComponent<eng::BoxCollider>(); }

void PassengerController::setBodyInBus(bool inBus) {
  if (auto* rb = body()) {
    rb->setUseGravity(!inBus);
    rb->setKinematic(inBus);
  }
  if (auto* b = box()) b->setTrigger(inBus);
}

}  // namespace game
