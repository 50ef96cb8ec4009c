/*
 * Puts a thin public face on WorldImpl, which holds the records, the Bullet world and the action
 * links. A step runs through it in a fixed order, from poses to events, while queries read what
 * the last step left and turn Bullet types into glm ones.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <optional>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace eng {

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : impl_(std::make_unique<detail::WorldImpl>(engine, settings)) {}

// Defined here because unique_ptr needs the complete WorldImpl to delete it, and the header only
// declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(Scene& scene, double stepSeconds) {
  impl_->prepare(scene);
  impl_->pushPoses();
  impl_->step(stepSeconds);
  impl_->pullPoses();
  impl_->gatherAndDeliver();
}

bool PhysicsWorld::boxesOverlap(const Collider& a, const Collider& b) const {
  const detail::ColliderRecord* ra = a.record_;
  const detail::ColliderRecord* rb = b.record_;
  if (!ra || !rb || !ra->alive || !rb->alive || !a.isActiveAndEnabled() || !b.isActiveAndEnabled()) return false;
  return detail::overlaps(ra->box, rb->box);
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(glm::vec3 g) {
  impl_->gravity = g;
  // Bullet passes a new gravity on only to bodies that are awake, and a parked one sleeps, so the
  // loop below applies the settings of every live body again.
  impl_->world.setGravity(detail::toBt(g));
  for (auto& b : impl_->bodies) {
    if (b->alive && b->body) impl_->applyBodySettings(*b);
  }
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            bool hitTriggers, const Rigidbody* ignore) const {
  const float len = glm::length(direction);
  if (len <= 0.f || maxDistance <= 0.f) return std::nullopt;
  // Only the heading of direction counts: with (0, 0, 2) and maxDistance 10 the ray ends 10 m
  // away, and a hit at fraction 0.25 lies at 2.5 m.
  const glm::vec3 dir = direction / len;
  const btVector3 from = detail::toBt(origin), to = detail::toBt(origin + dir * maxDistance);
  const btCollisionObject* skip = ignore && ignore->record_ ? ignore->record_->body.get() : nullptr;
  const auto r = impl_->rayTest(from, to, skip, hitTriggers);
  if (!r.collider || !r.collider->alive) return std::nullopt;
  RayHit hit;
  hit.collider = r.collider->handle;
  hit.point = detail::toGlm(r.point);
  hit.normal = detail::toGlm(r.normal);
  hit.distance = r.fraction * maxDistance;
  return hit;
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

std::size_t PhysicsWorld::bodyCount() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b->alive; }));
}

std::size_t PhysicsWorld::colliderCount() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->colliders.begin(), impl_->colliders.end(), [](const auto& c) { return c->alive; }));
}

void PhysicsWorld::attachAction(Rigidbody& body, detail::BodyAction& action) {
  impl_->actions.push_back({Handle<Rigidbody>(&body), &action, nullptr});
  impl_->bindActions();
}

void PhysicsWorld::detachAction(detail::BodyAction& action) {
  auto& links = impl_->actions;
  for (auto it = links.begin(); it != links.end(); ++it) {
    if (it->action == &action) {
      // Unbind while the link still exists; erase then invalidates the iterator, hence the return.
      // An unknown action changes nothing.
      impl_->unbind(*it);
      links.erase(it);
      return;
    }
  }
}

}  // namespace eng
