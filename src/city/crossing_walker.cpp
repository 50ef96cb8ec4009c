#include "city/crossing_walker.h"

#include <cmath>

#include "city/road_rules_judge.h"
#include "city/traffic_lights.h"
#include "platform/anim/animation_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/player_tag.h"

namespace game {

namespace {
constexpr const char* kWalkParameter = "aniSpeed";
}

void CrossingWalker::start() { restUntil_ = time().time() + restSeconds * 0.5; }

void CrossingWalker::onDisable() {
  if (walking_) setWalking(false);
}

void CrossingWalker::setWalking(bool walking) {
  walking_ = walking;
  if (TrafficLights* l = lights.get()) l->setWalking(crossing, walking);
  if (eng::AnimationController* a = anim.get()) a->setFloat(kWalkParameter, walking ? kWalkAnim : 0.f);
}

void CrossingWalker::face(glm::vec3 target) {
  const glm::vec3 d = target - transform().position();
  if (d.x * d.x + d.z * d.z < 1e-6f) return;
  transform().setEulerAngles({0.f, glm::degrees(std::atan2(d.x, d.z)), 0.f});
}

void CrossingWalker::update() {
  TrafficLights* l = lights.get();
  if (!l || crossing < 0 || static_cast<std::size_t>(crossing) >= l->crossings.size()) return;
  const TrafficLights::Crossing& c = l->crossings[static_cast<std::size_t>(crossing)];
  const glm::vec3 from = end_ == 0 ? c.from : c.to, to = end_ == 0 ? c.to : c.from;
  glm::vec3 p = transform().position();
  if (!walking_) {
    if (time().time() < restUntil_ || !l->mayCross(crossing)) return;
    face(to);
    setWalking(true);
    return;
  }
  const glm::vec2 left{to.x - p.x, to.z - p.z};
  const glm::vec2 way{to.x - from.x, to.z - from.z};
  // Over (or past) the far end: rest there.
  if (glm::dot(left, way) <= 0.05f) {
    setWalking(false);
    end_ ^= 1;
    restUntil_ = time().time() + restSeconds;
    return;
  }
  face(to);
  // On the road between the kerbs, on the pavement at either end.
  const float fromStart = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
  const float y = fromStart < kPavement || glm::length(left) < kPavement ? kerbHeight : 0.f;
  if (p.y != y) {
    p.y = y;
    transform().setPosition(p);
  }
}

void CrossingWalker::onTriggerEnter(eng::Collider& other) {
  eng::SceneObject& o = other.object();
  if (!walking_ || !o.compareTag(eng::kPlayerTag)) return;
  const auto* body = o.getComponent<eng::Rigidbody>();
  if (body && body->speed() < RoadRulesJudge::kStrikeSpeed) return;
  if (RoadRulesJudge* j = judge.get()) j->pedestrianStruck(o);
}

}  // namespace game
