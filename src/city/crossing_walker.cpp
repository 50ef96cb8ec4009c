/*
 * Alternates a figure between resting at one end of a crossing and walking to the other. While it
 * rests, update() asks TrafficLights at intervals whether it may cross; while it walks, update()
 * sets only its facing and height and watches for the bus and the far end. setWalking() keeps the
 * lights' count of walkers in step with walking_, so every start must be matched by one end.
 */
#include "city/crossing_walker.h"

#include <cmath>

#include "city/road_rules_judge.h"
#include "city/traffic_lights.h"
#include "platform/anim/animation_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace game {

namespace {
constexpr const char* kWalkParameter = "aniSpeed";
}

void CrossingWalker::start() {
  restUntil_ = time().time() + restSeconds * 0.5;
  // Standing still, the figure needs no animation (it is switched on for each walk).
  if (eng::AnimationController* a = anim.get()) a->setEnabled(false);
}

void CrossingWalker::onDisable() {
  // Takes the figure out of the crossing's count; left in, vehicles would go on waiting for
  // someone who is gone.
  if (walking_) setWalking(false);
}

void CrossingWalker::setWalking(bool walking) {
  walking_ = walking;
  if (TrafficLights* l = lights.get()) l->setWalking(crossing, walking);
  if (eng::AnimationController* a = anim.get()) {
    if (walking) a->setEnabled(true);
    a->setFloat(kWalkParameter, walking ? kWalkAnim : 0.f);
  }
}

void CrossingWalker::face(glm::vec3 target) {
  const glm::vec3 d = target - transform().position();
  if (d.x * d.x + d.z * d.z < 1e-6f) return;
  // Yaw runs from +z towards +x: a target due +x gives atan2(1, 0), 90 degrees.
  transform().setEulerAngles({0.f, glm::degrees(std::atan2(d.x, d.z)), 0.f});
}

void CrossingWalker::update() {
  TrafficLights* l = lights.get();
  if (!l || crossing < 0 || static_cast<std::size_t>(crossing) >= l->crossings.size()) return;
  const TrafficLights::Crossing& c = l->crossings[static_cast<std::size_t>(crossing)];
  const glm::vec3 from = end_ == 0 ? c.from : c.to, to = end_ == 0 ? c.to : c.from;
  glm::vec3 p = transform().position();
  if (!walking_) {
    const double now = time().time();
    eng::AnimationController* a = anim.get();
    // restUntil_ - restSeconds is when the last walk ended: done at 100 s with 5 s of rest, the
    // animation stops from 100.6 s.
    if (a && a->enabled() && now >= restUntil_ - restSeconds + kSettleSeconds) a->setEnabled(false);
    if (now < restUntil_ || now < nextLook_) return;
    nextLook_ = now + kLookEvery;
    if (!l->mayCross(crossing)) return;
    face(to);
    setWalking(true);
    return;
  }
  const glm::vec2 left{to.x - p.x, to.z - p.z};
  // The dot product below is distance left times crossing length, negative past the end, so
  // overshooting in a long frame still finishes the walk. On a 10 m crossing, 0.05 means 5 mm
  // short.
  const glm::vec2 way{to.x - from.x, to.z - from.z};
  // Over (or past) the far end: rest there.
  if (glm::dot(left, way) <= 0.05f) {
    setWalking(false);
    end_ ^= 1;
    restUntil_ = time().time() + restSeconds;
    return;
  }
  face(to);
  if (eng::SceneObject* bus = bus_.get(scene()); bus && struck(*bus)) {
    // Repeats each frame while they touch; the judge ignores it once comfort is gone.
    if (RoadRulesJudge* j = judge.get()) j->pedestrianStruck(*bus);
  }
  // On the road between the kerbs, on the pavement at either end.
  const float fromStart = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
  const float y = fromStart < kPavement || glm::length(left) < kPavement ? kerbHeight : 0.f;
  if (p.y != y) {
    p.y = y;
    transform().setPosition(p);
  }
}

bool CrossingWalker::struck(const eng::SceneObject& bus) const {
  const auto* box = bus.getComponent<eng::BoxCollider>();
  const auto* body = bus.getComponent<eng::Rigidbody>();
  if (!box || !body || body->speed() < RoadRulesJudge::kStrikeSpeed) return false;
  // The figure's middle in the bus's own frame, against its body box (a shoulder's width more).
  const glm::vec3 local = glm::inverse(bus.transform().rotation()) * (transform().position() - bus.transform().position());
  const glm::vec3 half = box->size() * 0.5f + glm::vec3(0.25f, 0.f, 0.2f);
  const glm::vec3 off = glm::abs(local - box->center());
  // Height is not compared. A box 2.5 m wide reaches 1.25 + 0.25 = 1.5 m to each side.
  return off.x <= half.x && off.z <= half.z;
}

}  // namespace game
