/*
 * Holds a body's settings and passes them to the Bullet body behind record_ once the world has
 * built one. onEnable() registers the component, but the Bullet body appears only when the world
 * next prepares a step; until then velocity changes collect in velocity_ and angularVelocity_,
 * which the first build starts from. Mass and kind changes wait for that preparation, while
 * gravity, drag and rotation settings reach a built body at once.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/engine.h"

namespace eng {

namespace detail {
PhysicsWorld* physicsOf(Component& c, const char* what);
}

namespace {
// Null between registering and the first build, and again once the record is dead; callers then
// fall back on the component's own fields.
btRigidBody* liveBody(detail::BodyRecord* r) { return r && r->alive && r->body ? r->body.get() : nullptr; }
}  // namespace

Rigidbody::Rigidbody(float mass, bool kinematic) : kinematic_(kinematic) { setMass(mass); }

// Settings only: a copy starts at rest with a null record_, since a record belongs to one
// component.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      mass_(other.mass_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      freezeRotation_(other.freezeRotation_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_) {}

Rigidbody::~Rigidbody() {
  if (record_) {
    record_->component = nullptr;
    record_->world->markVanished();
  }
}

void Rigidbody::setMass(float kilograms) {
  ENG_CHECK(kilograms > 0.f, "a rigid body's mass must be positive");
  if (kilograms == mass_) return;
  mass_ = kilograms;
  // Inertia depends on mass, so the body is rebuilt before the next step, keeping its velocities.
  if (record_) record_->world->markDirty(*record_);
}

glm::vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = liveBody(record_)) return detail::toGlm(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(glm::vec3 v) {
  if (kinematic_) return;
  velocity_ = v;
  if (btRigidBody* b = liveBody(record_)) {
    b->setLinearVelocity(detail::toBt(v));
    b->setInterpolationLinearVelocity(detail::toBt(v));
  }
}

float Rigidbody::speed() const { return glm::length(velocity()); }

glm::vec3 Rigidbody::preStepVelocity() const {
  if (liveBody(record_) && record_->inWorld) return detail::toGlm(record_->stepLinear);
  return velocity();
}

glm::vec3 Rigidbody::preStepAngularVelocity() const {
  if (liveBody(record_) && record_->inWorld) return detail::toGlm(record_->stepAngular);
  return angularVelocity();
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = liveBody(record_)) return detail::toGlm(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
  if (kinematic_) return;
  // Bullet's angular factor limits impulses and torques, not a spin set outright, so a frozen body
  // needs the zero here.
  if (freezeRotation_) w = glm::vec3(0.f);
  angularVelocity_ = w;
  if (btRigidBody* b = liveBody(record_)) b->setAngularVelocity(detail::toBt(w));
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (record_) record_->world->markKindChanged(*record_);
}

void Rigidbody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (liveBody(record_)) record_->world->applyBodySettings(*record_);
}

void Rigidbody::setFreezeRotation(bool frozen) {
  if (freezeRotation_ == frozen) return;
  freezeRotation_ = frozen;
  if (frozen) angularVelocity_ = glm::vec3(0.f);
  if (liveBody(record_)) record_->world->applyBodySettings(*record_);
}

void Rigidbody::setDrag(float fractionPerSecond) {
  drag_ = std::clamp(fractionPerSecond, 0.f, 1.f);
  if (liveBody(record_)) record_->world->applyBodySettings(*record_);
}

void Rigidbody::setAngularDrag(float fractionPerSecond) {
  angularDrag_ = std::clamp(fractionPerSecond, 0.f, 1.f);
  if (liveBody(record_)) record_->world->applyBodySettings(*record_);
}

void Rigidbody::addForce(glm::vec3 newtons) {
  if (kinematic_) return;
  if (btRigidBody* b = liveBody(record_)) b->applyCentralForce(detail::toBt(newtons));
}

void Rigidbody::addImpulse(glm::vec3 newtonSeconds) {
  if (kinematic_) return;
  if (btRigidBody* b = liveBody(record_)) {
    b->applyCentralImpulse(detail::toBt(newtonSeconds));
  } else {
    // With no Bullet body the impulse is kept as velocity: 500 N s on 1000 kg adds 0.5 m/s.
    // addForce() has no such store, so its force is lost.
    velocity_ += newtonSeconds / mass_;
  }
}

void Rigidbody::onEnable() {
  if (record_) return;
  if (PhysicsWorld* world = detail::physicsOf(*this, "A rigid body")) record_ = world->impl().addBody(*this);
}

void Rigidbody::onDisable() {
  // Zeroes the kept velocities, so a body enabled again starts at rest; the record itself is freed
  // when the next step is prepared.
  if (record_) record_->world->removeBody(*record_);
  record_ = nullptr;
}

}  // namespace eng
