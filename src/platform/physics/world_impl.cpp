#include "platform/physics/world_impl.h"

#include <algorithm>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace eng::detail {

namespace {

constexpr float kMinHalfExtent = 0.005f;  // metres
// Every traffic body moves each step; boxes stretched half their size ahead of the motion
// are re-sorted into Bullet's tree every few steps instead of every one.
constexpr btScalar kBroadphasePrediction = 0.5f;

glm::vec3 halfExtentsOf(const Collider& c, glm::vec3 scale) {
  const glm::vec3 h = glm::abs(c.localBox().size * scale) * 0.5f;
  return glm::max(h, glm::vec3(kMinHalfExtent));
}

/// Pose of a collider's box relative to its body's object, built from local values only so that
/// it is exactly the same every step while nothing changes.
struct RelativeBox {
  glm::vec3 center;
  glm::quat rotation;
  glm::vec3 scale;
};
RelativeBox relativeBox(const Collider& c, const Transform& bodyTransform) {
  glm::vec3 p(0.f);
  glm::quat r(1.f, 0.f, 0.f, 0.f);
  glm::vec3 s(1.f);
  for (const Transform* t = &c.transform(); t && t != &bodyTransform; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    r = t->localRotation() * r;
    s = t->localScale() * s;
  }
  const glm::vec3 bodyScale = bodyTransform.lossyScale();
  p *= bodyScale;
  s *= bodyScale;
  return {p + r * (c.localBox().center * s), glm::normalize(r), s};
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  // Only bodies and static solids live in Bullet's world; triggers are the world's own.
  struct Side {
    const BodyRecord* body = nullptr;
    bool emptyBody = false;
  };
  auto side = [](const btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    Side s;
    if (const BodyRecord* b = bodyOfObject(o)) {
      s.body = b;
      s.emptyBody = b->children.empty();
    }
    return s;
  };
  const Side a = side(proxy0), b = side(proxy1);
  if (a.emptyBody || b.emptyBody) return false;
  if (a.body && a.body == b.body) return false;  // parts of one body never meet
  // A parked body meets nothing until it wakes (then it is paired afresh).
  auto dynamic = [](const Side& s) { return s.body && !s.body->kinematic && !s.body->parked; };
  return dynamic(a) || dynamic(b);
}

WorldImpl::WorldImpl(Engine& e, PhysicsSettings settings) : engine(e), gravity(settings.gravity) {
  world.setGravity(toBt(gravity));
  // Static colliders are re-boxed only when they move (see Placement::place).
  world.setForceUpdateAllAabbs(false);
  broadphase.setVelocityPrediction(kBroadphasePrediction);
  world.getPairCache()->setOverlapFilterCallback(&filter);
}

WorldImpl::~WorldImpl() {
  for (auto& link : actions) {
    if (link.boundTo) world.removeAction(link.action);
  }
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    if (b->component && b->alive && b->handle.get()) b->component->record_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->objectInWorld) world.removeCollisionObject(c->object.get());
    if (c->component && c->alive && c->handle.get()) c->component->record_ = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Registration

BodyRecord* WorldImpl::findBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    if (Rigidbody* rb = t->object().getComponent<Rigidbody>()) {
      if (rb->record_ && rb->record_->alive) return rb->record_;
    }
  }
  return nullptr;
}

ColliderRecord* WorldImpl::addCollider(Collider& c) {
  auto r = std::make_unique<ColliderRecord>();
  r->world = this;
  r->component = &c;
  r->handle = Handle<Collider>(&c);
  r->transform = &c.transform();
  r->order = c.instanceId();
  r->parentSeen = c.transform().parent();
  r->body = findBody(c);
  ColliderRecord* raw = r.get();
  colliders.push_back(std::move(r));
  collidersDirty_ = true;
  listsChanged();
  return raw;
}

void WorldImpl::removeCollider(ColliderRecord& r) {
  if (!r.alive) return;
  r.alive = false;
  anyDead_ = true;
  retire(r);
  if (r.handle.get()) r.component->record_ = nullptr;
  pairEvents.endPairsOf(r);
}

void WorldImpl::retire(ColliderRecord& r) {
  listsChanged();
  if (r.objectInWorld) {
    world.removeCollisionObject(r.object.get());
    r.objectInWorld = false;
  }
  placement.unfile(r);
  leaveCompound(r);
}

void WorldImpl::leaveCompound(ColliderRecord& r) {
  if (!r.inCompound) return;
  std::erase(r.inCompound->solids, &r);
  markDirty(*r.inCompound);
  r.inCompound = nullptr;
}

BodyRecord* WorldImpl::addBody(Rigidbody& b) {
  auto r = std::make_unique<BodyRecord>();
  r->world = this;
  r->component = &b;
  r->handle = Handle<Rigidbody>(&b);
  r->order = b.instanceId();
  BodyRecord* raw = r.get();
  bodies.push_back(std::move(r));
  attachmentsDirty_ = true;
  bodiesDirty_ = true;
  return raw;
}

void WorldImpl::removeBody(BodyRecord& r) {
  if (!r.alive) return;
  for (auto& link : actions) {
    if (link.boundTo == &r) unbind(link);
  }
  r.alive = false;
  anyDead_ = true;
  listsChanged();
  if (r.inWorld) {
    world.removeRigidBody(r.body.get());
    r.inWorld = false;
  }
  for (auto& c : colliders) {
    if (c->body == &r) {
      c->body = nullptr;
      markDirty(*c);
    }
    if (c->inCompound == &r) c->inCompound = nullptr;
  }
  r.solids.clear();
  if (r.handle.get()) {
    // A body that comes back starts at rest.
    r.component->velocity_ = glm::vec3(0.f);
    r.component->angularVelocity_ = glm::vec3(0.f);
    r.component->record_ = nullptr;
  }
  attachmentsDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// Before the step: records up to date

void WorldImpl::prepare(const Scene& scene) {
  if (vanished_) dropVanished();
  attachColliders(scene);
  rebuildDirty();
  bindActions();
  if (anyDead_) {
    anyDead_ = false;
    std::erase_if(bodies, [](const auto& b) { return !b->alive; });
    std::erase_if(colliders, [](const auto& c) { return !c->alive; });
    parking.forget();  // filled again before the step
  }
  retired.clear();
  placement.refresh(colliders);
  triggerSweep.refresh(colliders);
}

void WorldImpl::dropVanished() {
  // Records whose component vanished without being switched off go quietly.
  vanished_ = false;
  for (auto& b : bodies) {
    if (b->alive && !b->handle.get()) removeBody(*b);
  }
  for (auto& c : colliders) {
    if (c->alive && !c->handle.get()) {
      c->alive = false;
      anyDead_ = true;
      retire(*c);
      pairEvents.forgetPairsOf(*c);
    }
  }
}

void WorldImpl::attachColliders(const Scene& scene) {
  // Which body each collider moves with (bodies come and go; objects get new parents).
  if (!attachmentsDirty_ && &scene == sceneSeen_ && scene.hierarchyVersion() == hierarchySeen_) return;
  sceneSeen_ = &scene;
  hierarchySeen_ = scene.hierarchyVersion();
  listsChanged();  // roots may have changed
  for (auto& c : colliders) {
    if (!c->alive) continue;
    const Transform* parent = c->transform->parent();
    if (!attachmentsDirty_ && parent == c->parentSeen) continue;
    c->parentSeen = parent;
    BodyRecord* body = findBody(*c->component);
    if (body != c->body) {
      c->body = body;
      markDirty(*c);
    }
  }
  attachmentsDirty_ = false;
}

void WorldImpl::rebuildDirty() {
  if (collidersDirty_) {
    collidersDirty_ = false;
    for (auto& c : colliders) {
      if (c->alive && c->dirty) rebuildCollider(*c);
    }
  }
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    for (auto& b : bodies) {
      if (!b->alive || !b->dirty) continue;
      if (b->kindOnly && b->inWorld) {
        switchKind(*b);
      } else {
        rebuildBody(*b);
      }
    }
  }
}

void WorldImpl::rebuildCollider(ColliderRecord& r) {
  retire(r);
  if (r.shape) retired.push_back(std::move(r.shape));
  r.trigger = r.component->isTrigger();
  r.childIndex = -1;
  if (!r.trigger && r.body) {
    // A solid part of a body: lives in the body's compound shape.
    const RelativeBox rel = relativeBox(*r.component, r.body->component->transform());
    r.halfExtents = halfExtentsOf(*r.component, rel.scale);
    r.shape = std::make_unique<btBoxShape>(toBt(r.halfExtents));
    r.body->solids.push_back(&r);
    markDirty(*r.body);
    r.inCompound = r.body;
  } else if (r.trigger) {
    r.halfExtents = halfExtentsOf(*r.component, r.component->transform().lossyScale());
    placement.place(r, true);
  } else {
    r.halfExtents = halfExtentsOf(*r.component, r.component->transform().lossyScale());
    r.shape = std::make_unique<btBoxShape>(toBt(r.halfExtents));
    if (!r.object) {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setUserPointer(&r);
      r.object->setUserIndex(kColliderObject);
    }
    r.object->setCollisionShape(r.shape.get());
    r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    placement.place(r, true);
    world.addCollisionObject(r.object.get());
    r.object->forceActivationState(ISLAND_SLEEPING);
    r.objectInWorld = true;
  }
  if (r.shape) {
    const float minHalf = std::min({r.halfExtents.x, r.halfExtents.y, r.halfExtents.z});
    r.shape->setMargin(std::min(0.04f, 0.2f * minHalf));
  }
  r.dirty = false;
}

void WorldImpl::applyBodySettings(BodyRecord& r) {
  const Rigidbody& c = *r.component;
  btRigidBody& b = *r.body;
  b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.setGravity(c.useGravity_ && !r.kinematic && !r.gravityByAction ? toBt(gravity) : btVector3(0, 0, 0));
  b.setDamping(std::clamp(c.drag_, 0.f, 1.f), std::clamp(c.angularDrag_, 0.f, 1.f));
  b.setAngularFactor(c.freezeRotation_ ? 0.f : 1.f);
  if (c.freezeRotation_) b.setAngularVelocity(btVector3(0, 0, 0));
}

void WorldImpl::rebuildBody(BodyRecord& r) {
  const Rigidbody& c = *r.component;
  // A rebuilt body keeps its velocities; a new one starts with its component's.
  btVector3 linear = toBt(c.velocity_), angular = toBt(c.angularVelocity_);
  if (r.body) {
    linear = r.body->getLinearVelocity();
    angular = r.body->getAngularVelocity();
  }
  if (r.inWorld) {
    world.removeRigidBody(r.body.get());
    r.inWorld = false;
  }
  auto compound = buildCompound(r);
  shapeBody(r, std::move(compound), c.kinematic_ ? 0.f : c.mass_);
  addToWorld(r, linear, angular);
}

std::unique_ptr<btCompoundShape> WorldImpl::buildCompound(BodyRecord& r) const {
  const Transform& t = r.component->transform();
  std::sort(r.solids.begin(), r.solids.end(),
            [](const ColliderRecord* x, const ColliderRecord* y) { return x->order < y->order; });
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.solids.size()));
  r.children = r.solids;
  for (std::size_t i = 0; i < r.solids.size(); ++i) {
    ColliderRecord& s = *r.solids[i];
    const RelativeBox rel = relativeBox(*s.component, t);
    s.childIndex = static_cast<int>(i);
    s.localToBody = toBt(rel.center, rel.rotation);
    compound->addChildShape(s.localToBody, s.shape.get());
  }
  return compound;
}

btVector3 WorldImpl::inertiaOf(const BodyRecord& r, const btCompoundShape& compound, btScalar mass) const {
  btVector3 inertia(0, 0, 0);
  if (mass <= 0) return inertia;
  if (r.children.empty()) {
    btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
    unit.calculateLocalInertia(mass, inertia);
  } else {
    compound.calculateLocalInertia(mass, inertia);
  }
  return inertia;
}

void WorldImpl::shapeBody(BodyRecord& r, std::unique_ptr<btCompoundShape> compound, btScalar mass) {
  btCollisionShape* shape = r.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get();
  const btVector3 inertia = inertiaOf(r, *compound, mass);
  if (!r.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    r.body = std::make_unique<btRigidBody>(info);
    r.body->setUserPointer(&r);
    r.body->setUserIndex(kBodyObject);
  } else {
    r.body->setCollisionShape(shape);
    r.body->setMassProps(mass, inertia);
  }
  if (r.compound) retired.push_back(std::move(r.compound));
  r.compound = std::move(compound);
}

void WorldImpl::switchKind(BodyRecord& r) {
  const Rigidbody& c = *r.component;
  const bool kinematic = c.kinematic_;
  r.dirty = false;
  r.kindOnly = false;
  if (kinematic == r.kinematic) return;
  r.kinematic = kinematic;
  btRigidBody& b = *r.body;
  b.setMassProps(kinematic ? 0.f : c.mass_, inertiaOf(r, *r.compound, kinematic ? 0.f : c.mass_));
  // setMassProps marks a massless body static; a kinematic one stays in the moving set. A
  // parked body is kinematic to Bullet whatever it is to its code.
  int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic || r.parked) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  applyBodySettings(r);
  b.updateInertiaTensor();
  if (!kinematic) {
    // Where a rebuild would have put it: at its transform, keeping its velocity. A body its
    // code held and now moves again (traffic at a red) keeps its count of driven steps: it
    // followed its transform all along.
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
  }
  // Which of its pairs count depends on its kind (a kinematic body meets no static solid).
  if (!r.parked) pairAnew(world, b);
}

void WorldImpl::addToWorld(BodyRecord& r, const btVector3& linear, const btVector3& angular) {
  const Rigidbody& c = *r.component;
  const Transform& t = c.transform();
  const bool kinematic = c.kinematic_;
  // Mass 0 marks a body static; a kinematic one must stay in the moving set so that its
  // velocity is derived from how its transform moves.
  int flags = r.body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.body->setCollisionFlags(flags);
  r.body->forceActivationState(DISABLE_DEACTIVATION);
  const btTransform pose = toBt(t.position(), t.rotation());
  r.body->setWorldTransform(pose);
  r.body->setInterpolationWorldTransform(pose);
  r.kinematic = kinematic;
  r.parked = false;
  r.drivenSteps = 0;
  world.addRigidBody(r.body.get());
  applyBodySettings(r);
  r.body->updateInertiaTensor();
  r.body->setLinearVelocity(linear);
  r.body->setAngularVelocity(c.freezeRotation_ ? btVector3(0, 0, 0) : angular);
  r.body->setInterpolationLinearVelocity(linear);
  r.writtenPosition = t.position();
  r.writtenRotation = t.rotation();
  r.inWorld = true;
  r.dirty = false;
  refreshSolidBoxes(r);
}

void WorldImpl::refreshSolidBoxes(BodyRecord& r) {
  const btTransform& w = r.body->getWorldTransform();
  for (ColliderRecord* s : r.children) {
    if (!s->alive) continue;
    const btTransform world = w * s->localToBody;
    s->box = Obb::from(toGlm(world.getOrigin()), toGlm(world.getRotation()), s->halfExtents);
  }
}

void WorldImpl::bindActions() {
  for (auto& link : actions) {
    if (link.boundTo) continue;
    Rigidbody* rb = link.rigidbody.get();
    if (!rb || !rb->record_ || !rb->record_->inWorld) continue;
    link.boundTo = rb->record_;
    ++link.boundTo->actionsBound;
    link.action->bodyAdded(*rb->record_->body, world);
    world.addAction(link.action);
  }
}

void WorldImpl::unbind(ActionLink& link) {
  if (!link.boundTo) return;
  world.removeAction(link.action);
  --link.boundTo->actionsBound;
  link.boundTo = nullptr;
  link.action->bodyRemoved();
}

// ---------------------------------------------------------------------------------------------
// The step

void WorldImpl::pushPoses() {
  for (auto& up : bodies) {
    if (up->alive && up->inWorld) pushPose(*up);
  }
  placement.placeMoved();
  parking.parkOrWake(bodies);
}

void WorldImpl::pushPose(BodyRecord& b) {
  const Transform& t = b.component->transform();
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  if (b.kinematic) {
    // Bullet derives the body's velocity from this move.
    b.body->setWorldTransform(toBt(p, q));
  } else if (p != b.writtenPosition || q != b.writtenRotation) {
    // Code moved a simulated body: teleport it, keeping its velocity.
    const btTransform pose = toBt(p, q);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.writtenPosition = p;
    b.writtenRotation = q;
    ++b.drivenSteps;
  } else {
    b.drivenSteps = 0;
  }
  bool moved = false;
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    ColliderRecord& s = *b.children[i];
    if (!s.alive) continue;
    const RelativeBox rel = relativeBox(*s.component, t);
    const btTransform local = toBt(rel.center, rel.rotation);
    if (!(local == s.localToBody)) {
      s.localToBody = local;
      b.compound->updateChildTransform(static_cast<int>(i), local, false);
      moved = true;
    }
    if (halfExtentsOf(*s.component, rel.scale) != s.halfExtents) markDirty(s);
  }
  if (moved) b.compound->recalculateLocalAabb();
  b.stepLinear = b.body->getLinearVelocity();
  b.stepAngular = b.body->getAngularVelocity();
}

void WorldImpl::step(double seconds) {
  // One step of exactly `seconds`; the engine does the accumulating. Bullet boxes the bodies
  // first thing, which rays inside the step (the vehicles' wheels) go by.
  rays.boxesCurrent();
  parking.moveParked(static_cast<btScalar>(seconds));
  world.stepSimulation(static_cast<btScalar>(seconds), 0);
  ++steps;
}

void WorldImpl::pullPoses() {
  for (auto& up : bodies) {
    BodyRecord& b = *up;
    if (!b.alive || !b.inWorld) continue;
    if (b.kinematic) {
      b.stepLinear = b.body->getLinearVelocity();
      b.stepAngular = b.body->getAngularVelocity();
    } else if (!b.parked) {  // a parked one is where its code put it (writtenPosition too)
      Transform& t = b.component->transform();
      const btTransform& w = b.body->getWorldTransform();
      t.setPosition(toGlm(w.getOrigin()));
      t.setRotation(toGlm(w.getRotation()));
      b.writtenPosition = t.position();
      b.writtenRotation = t.rotation();
    }
    refreshSolidBoxes(b);
  }
  placement.placeBodyTriggers();
  // Bullet boxed the bodies where the step began; rays box them again when they need to.
  rays.markBoxesStale();
}

void WorldImpl::gatherAndDeliver() {
  triggerSweep.overlappingPairs(placement, overlapping_);
  pairEvents.gather(overlapping_, dispatcher);
  pairEvents.deliver();
}

}  // namespace eng::detail
