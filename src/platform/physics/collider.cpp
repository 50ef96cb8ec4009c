/*
 * Ties a collider to its record in the physics world. Enabling registers it and keeps the record,
 * disabling hands it back, and in between a changed shape or trigger flag marks the record dirty.
 * With no record, changes only stay in the fields.
 */
#include "platform/physics/collider.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/engine.h"

namespace eng {

namespace detail {
PhysicsWorld* physicsOf(Component& c, const char* what) {
  PhysicsWorld* world = c.engine().findService<PhysicsWorld>();
  // Shared by all callers, so many colliders without the service log one warning, not one each.
  static bool warned = false;
  if (!world && !warned) {
    warned = true;
    c.log().warning(std::string(what) + " on '" + c.object().name() +
                    "' found no PhysicsWorld service: bodies and colliders stay inert");
  }
  return world;
}
}  // namespace detail

// The copy starts without a record and must register itself; sharing one would let either collider
// remove the other's.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // Normally gone in onDisable; a record left behind is dropped at the next step.
  if (record_) {
    record_->component = nullptr;
    record_->world->markVanished();
  }
}

void Collider::setTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (record_) record_->world->markDirty(*record_);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Null while disabled too, since the record is gone then; a body no longer alive counts as none.
  if (!record_ || !record_->body || !record_->body->alive) return nullptr;
  return record_->body->component;
}

void Collider::shapeChanged() {
  if (record_) record_->world->markDirty(*record_);
}

void Collider::onEnable() {
  if (record_) return;
  if (PhysicsWorld* world = detail::physicsOf(*this, "A collider")) record_ = world->impl().addCollider(*this);
}

void Collider::onDisable() {
  if (record_) record_->world->removeCollider(*record_);
  record_ = nullptr;
}

BoxCollider::BoxCollider(glm::vec3 size, glm::vec3 center, bool trigger) : center_(center) {
  // Goes through the setter for its positive size check; with no record yet, nothing is marked
  // dirty.
  setSize(size);
  if (trigger) setTrigger(true);
}

void BoxCollider::setSize(glm::vec3 size) {
  ENG_CHECK(size.x > 0.f && size.y > 0.f && size.z > 0.f, "box collider sizes must be positive");
  if (size == size_) return;
  size_ = size;
  shapeChanged();
}

void BoxCollider::setCenter(glm::vec3 center) {
  if (center == center_) return;
  center_ = center;
  shapeChanged();
}

}  // namespace eng
