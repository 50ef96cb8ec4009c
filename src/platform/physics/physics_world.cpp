#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace eng::detail {

namespace {

// Closer than this (metres) starts a contact: resting contacts hover around zero.
constexpr float kTouchDistance = 0.01f;
// A contact already under way lasts until the bodies are this far apart...
constexpr float kKeepDistance = 0.05f;
// ...or until it has been missing for this many steps: Bullet drops and remakes the contact of
// a box scraping along a wall, which must not read as a string of new impacts.
constexpr int kContactGraceSteps = 3;
constexpr float kMinHalfExtent = 0.005f;

BodyRecord* bodyOfObject(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyObject ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}
ColliderRecord* colliderOfObject(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}

struct WorldPose {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};

WorldPose poseOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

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

/// Axis-aligned bounds of a box.
btDbvtVolume boundsOf(const Obb& box) {
  const glm::mat3& a = box.axes;
  const glm::vec3 reach = glm::abs(a[0]) * box.half.x + glm::abs(a[1]) * box.half.y + glm::abs(a[2]) * box.half.z;
  return btDbvtVolume::FromMM(toBt(box.center - reach), toBt(box.center + reach));
}

constexpr btScalar kBroadphasePrediction = 0.5f;

// Parking, metres. A parked body wakes when its box comes this close to a free body's: at a
// closing speed of 30 m/s that is some 25 steps ahead of a touch, room for the fastest bus.
constexpr btScalar kWakeMargin = 15.f;
// It parks again only once farther than this, so that one at the edge does not flip each step.
constexpr btScalar kParkMargin = 20.f;
// A ray whose box lies this far inside a wake zone cannot reach a parked body: none moves that
// far between two checks.
constexpr btScalar kRaySlack = 2.f;
// Code must have moved a dynamic body this many steps in a row before it may park: a body
// teleported once is still free.
constexpr int kDrivenStepsToPark = 3;

bool boxesTouch(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
  return minA.x() <= maxB.x() && minB.x() <= maxA.x() && minA.y() <= maxB.y() && minB.y() <= maxA.y() &&
         minA.z() <= maxB.z() && minB.z() <= maxA.z();
}

/// A body Bullet must simulate: dynamic, and not just carried along by code (or pushed by it).
bool isFree(const BodyRecord& b) {
  if (b.kinematic) return b.actionsBound > 0;
  if (b.drivenSteps < kDrivenStepsToPark || b.actionsBound > 0) return true;
  return !b.body->getTotalForce().fuzzyZero() || !b.body->getTotalTorque().fuzzyZero();
}

/// Where the ray from `from` along `dir` (unit) first meets the box within `maxDistance`, and
/// the face normal there; nothing when it starts inside or misses.
std::optional<std::pair<float, glm::vec3>> rayIntoBox(const Obb& box, glm::vec3 from, glm::vec3 dir, float maxDistance) {
  float enter = 0.f, leave = maxDistance;
  glm::vec3 normal(0.f);
  const glm::vec3 d = box.center - from;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 axis = box.axes[i];
    const float e = glm::dot(axis, d), f = glm::dot(axis, dir);
    if (std::abs(f) < 1e-9f) {
      if (std::abs(e) > box.half[i]) return std::nullopt;
      continue;
    }
    float t1 = (e - box.half[i]) / f, t2 = (e + box.half[i]) / f;
    glm::vec3 n = -axis;
    if (t1 > t2) {
      std::swap(t1, t2);
      n = axis;
    }
    if (t1 > enter) {
      enter = t1;
      normal = n;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return std::nullopt;
  }
  if (normal == glm::vec3(0.f)) return std::nullopt;  // the ray starts inside
  return std::pair{enter, normal};
}

glm::vec3 velocityAt(const btCollisionObject* o, const btVector3& point) {
  const BodyRecord* b = bodyOfObject(o);
  if (!b || !b->body) return glm::vec3(0.f);
  const btVector3 r = point - b->body->getWorldTransform().getOrigin();
  return toGlm(b->stepLinear + b->stepAngular.cross(r));
}

SceneObject& sideObject(const ColliderRecord& r) {
  if (r.body && r.body->alive) return r.body->component->object();
  return r.component->object();
}

enum class Phase { Enter, Stay, Exit };

// Every component on the objects that hear of `listener`'s contacts; after a destroy only the
// exit is still told.
template <class Tell>
void tellListeners(Phase phase, const ColliderRecord& listener, Tell tell) {
  SceneObject* objects[2];
  const int n = listenerObjects(listener, objects);
  for (int i = 0; i < n; ++i) {
    if (!listener.alive && phase != Phase::Exit) return;
    objects[i]->scene().forEachListener(*objects[i], tell);
  }
}

void tellTrigger(Phase phase, const ColliderRecord& listener, Collider& other) {
  tellListeners(phase, listener, [&](Component& c) {
    switch (phase) {
      case Phase::Enter: c.onTriggerEnter(other); break;
      case Phase::Stay: c.onTriggerStay(other); break;
      case Phase::Exit: c.onTriggerExit(other); break;
    }
  });
}

void tellCollision(Phase phase, const ColliderRecord& listener, const Collision& collision) {
  tellListeners(phase, listener, [&](Component& c) {
    switch (phase) {
      case Phase::Enter: c.onCollisionEnter(collision); break;
      case Phase::Stay: c.onCollisionStay(collision); break;
      case Phase::Exit: c.onCollisionExit(collision); break;
    }
  });
}

/// What `listener` is told about `other` touching it.
Collision collisionFor(const ColliderRecord& other, const ContactData& d, bool listenerIsA) {
  Collision c;
  c.other = Handle<SceneObject>(&sideObject(other));
  c.otherCollider = other.handle;
  c.point = d.point;
  if (listenerIsA) {
    c.relativeVelocity = d.velocityOfB - d.velocityOfA;
    c.normal = d.normalOnB;
  } else {
    c.relativeVelocity = d.velocityOfA - d.velocityOfB;
    c.normal = -d.normalOnB;
  }
  return c;
}

PairKey keyOf(const ColliderRecord* a, const ColliderRecord* b) { return {a->order, b->order}; }

}  // namespace

int listenerObjects(const ColliderRecord& r, SceneObject* out[2]) {
  out[0] = &r.component->object();
  if (r.body && r.body->alive) {
    SceneObject* bodyObject = &r.body->component->object();
    if (bodyObject != out[0]) {
      out[1] = bodyObject;
      return 2;
    }
  }
  return 1;
}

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
  // Static colliders are re-boxed only when they move (see placeStandalone).
  world.setForceUpdateAllAabbs(false);
  // Every traffic body moves each step; boxes stretched half their size ahead of the motion
  // are re-sorted into Bullet's tree every few steps instead of every one.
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
  collidersDirty = true;
  listsStale = true;
  return raw;
}

void WorldImpl::removeCollider(ColliderRecord& r) {
  if (!r.alive) return;
  r.alive = false;
  anyDead = true;
  listsStale = true;
  if (r.objectInWorld) {
    world.removeCollisionObject(r.object.get());
    r.objectInWorld = false;
  }
  dropLeaf(r);
  if (r.inCompound) {
    std::erase(r.inCompound->solids, &r);
    markDirty(*r.inCompound);
    r.inCompound = nullptr;
  }
  if (r.handle.get()) r.component->record_ = nullptr;
  endPairsOf(r);
}

BodyRecord* WorldImpl::addBody(Rigidbody& b) {
  auto r = std::make_unique<BodyRecord>();
  r->world = this;
  r->component = &b;
  r->handle = Handle<Rigidbody>(&b);
  r->order = b.instanceId();
  BodyRecord* raw = r.get();
  bodies.push_back(std::move(r));
  attachmentsDirty = true;
  bodiesDirty = true;
  return raw;
}

void WorldImpl::removeBody(BodyRecord& r) {
  if (!r.alive) return;
  for (auto& link : actions) {
    if (link.boundTo == &r) unbind(link);
  }
  r.alive = false;
  anyDead = true;
  listsStale = true;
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
  attachmentsDirty = true;
}

void WorldImpl::endPairsOf(const ColliderRecord& r) {
  struct Owed {
    bool trigger;
    ColliderRecord* other;
    bool otherIsA;
    ContactData data;
  };
  std::vector<Owed> owed;
  auto sweep = [&](PairMap& map, bool trigger) {
    for (auto it = map.begin(); it != map.end();) {
      PairState& s = it->second;
      if (s.a == &r || s.b == &r) {
        if (s.delivered) owed.push_back({trigger, s.a == &r ? s.b : s.a, s.b == &r, s.contact});
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  sweep(triggers, true);
  sweep(contacts, false);
  for (const Owed& o : owed) {
    if (!o.other->alive) continue;
    if (o.trigger) {
      tellTrigger(Phase::Exit, *o.other, *r.component);
    } else {
      Collision c = collisionFor(r, o.data, o.otherIsA);
      c.relativeVelocity = glm::vec3(0.f);
      tellCollision(Phase::Exit, *o.other, c);
    }
  }
}

void WorldImpl::placeStandalone(ColliderRecord& r, bool force) {
  // Most colliders are the city's and never move: skip the pose maths while nothing changed.
  const std::uint64_t stamp = r.transform->poseStamp();
  if (!force && r.placed && stamp == r.lastStamp) return;
  r.lastStamp = stamp;
  const WorldPose p = poseOf(*r.transform);
  if (!force && r.placed && p.position == r.lastPosition && p.rotation == r.lastRotation && p.scale == r.lastScale) {
    return;
  }
  if (r.placed && p.scale != r.lastScale) markDirty(r);  // the box itself changes: rebuilt next step
  r.lastPosition = p.position;
  r.lastRotation = p.rotation;
  r.lastScale = p.scale;
  r.placed = true;
  const glm::vec3 center = p.position + p.rotation * (r.component->localBox().center * p.scale);
  r.box = Obb::from(center, p.rotation, r.halfExtents);
  if (!r.trigger) {
    r.object->setWorldTransform(toBt(center, p.rotation));
    if (r.objectInWorld) world.updateSingleAabb(r.object.get());
  }
  placeLeaf(r);
}

void WorldImpl::placeLeaf(ColliderRecord& r) {
  if (r.trigger) return;
  const btDbvtVolume bounds = boundsOf(r.box);
  staticGrid.place(&r, toGlm(bounds.Mins()), toGlm(bounds.Maxs()), r.cells);
}

void WorldImpl::dropLeaf(ColliderRecord& r) { staticGrid.remove(&r, r.cells); }

void WorldImpl::rebuildCollider(ColliderRecord& r) {
  if (r.objectInWorld) {
    world.removeCollisionObject(r.object.get());
    r.objectInWorld = false;
  }
  if (r.inCompound) {
    std::erase(r.inCompound->solids, &r);
    markDirty(*r.inCompound);
    r.inCompound = nullptr;
  }
  dropLeaf(r);
  listsStale = true;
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
    placeStandalone(r, true);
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
    placeStandalone(r, true);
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
  Rigidbody& c = *r.component;
  btVector3 linear = toBt(c.velocity_), angular = toBt(c.angularVelocity_);
  if (r.body) {
    linear = r.body->getLinearVelocity();
    angular = r.body->getAngularVelocity();
  }
  if (r.inWorld) {
    world.removeRigidBody(r.body.get());
    r.inWorld = false;
  }
  const Transform& t = c.transform();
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
  const bool kinematic = c.kinematic_;
  const btScalar mass = kinematic ? 0.f : c.mass_;
  btCollisionShape* shape = r.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get();
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (r.solids.empty()) {
      btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
      unit.calculateLocalInertia(mass, inertia);
    } else {
      compound->calculateLocalInertia(mass, inertia);
    }
  }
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

void WorldImpl::prepare(const Scene& scene) {
  if (vanished) {
    // Records whose component vanished without being switched off go quietly.
    vanished = false;
    for (auto& b : bodies) {
      if (b->alive && !b->handle.get()) removeBody(*b);
    }
    for (auto& c : colliders) {
      if (c->alive && !c->handle.get()) {
        c->alive = false;
        anyDead = true;
        listsStale = true;
        if (c->objectInWorld) world.removeCollisionObject(c->object.get());
        c->objectInWorld = false;
        dropLeaf(*c);
        if (c->inCompound) {
          std::erase(c->inCompound->solids, c.get());
          markDirty(*c->inCompound);
          c->inCompound = nullptr;
        }
        std::erase_if(triggers, [&](const auto& kv) { return kv.second.a == c.get() || kv.second.b == c.get(); });
        std::erase_if(contacts, [&](const auto& kv) { return kv.second.a == c.get() || kv.second.b == c.get(); });
      }
    }
  }
  // Which body each collider moves with (bodies come and go; objects get new parents).
  if (attachmentsDirty || &scene != sceneSeen || scene.hierarchyVersion() != hierarchySeen) {
    sceneSeen = &scene;
    hierarchySeen = scene.hierarchyVersion();
    listsStale = true;  // roots may have changed
    for (auto& c : colliders) {
      if (!c->alive) continue;
      const Transform* parent = c->transform->parent();
      if (!attachmentsDirty && parent == c->parentSeen) continue;
      c->parentSeen = parent;
      BodyRecord* body = findBody(*c->component);
      if (body != c->body) {
        c->body = body;
        markDirty(*c);
      }
    }
    attachmentsDirty = false;
  }
  if (collidersDirty) {
    collidersDirty = false;
    for (auto& c : colliders) {
      if (c->alive && c->dirty) rebuildCollider(*c);
    }
  }
  if (bodiesDirty) {
    bodiesDirty = false;
    for (auto& b : bodies) {
      if (b->alive && b->dirty) rebuildBody(*b);
    }
  }
  bindActions();
  if (anyDead) {
    anyDead = false;
    std::erase_if(bodies, [](const auto& b) { return !b->alive; });
    std::erase_if(colliders, [](const auto& c) { return !c->alive; });
    parkedBodies.clear();  // filled again before the step
  }
  retired.clear();
  if (listsStale) rebuildLists();
}

void WorldImpl::rebuildLists() {
  listsStale = false;
  placedList.clear();
  bodyTriggers.clear();
  sweep.clear();
  sweepShuffled = true;
  for (auto& c : colliders) {
    if (!c->alive) continue;
    if (c->inCompound || c->trigger) sweep.push_back({glm::vec3(0.f), glm::vec3(0.f), c.get(), c->inCompound != nullptr});
    if (c->inCompound) continue;
    placedList.push_back({c->transform, &c->transform->root(), c.get(), c->lastStamp});
    if (c->trigger && c->body) bodyTriggers.push_back(c.get());
  }
  std::stable_sort(placedList.begin(), placedList.end(), [](const Placed& x, const Placed& y) { return x.root < y.root; });
  placedTrees.clear();
  for (std::size_t i = 0; i < placedList.size(); ++i) {
    // Seen as never: the first step looks at every record once.
    if (placedTrees.empty() || placedTrees.back().root != placedList[i].root) placedTrees.push_back({placedList[i].root, i, i, 0});
    placedTrees.back().end = i + 1;
  }
}

void WorldImpl::syncBeforeStep() {
  for (auto& up : bodies) {
    BodyRecord& b = *up;
    if (!b.alive || !b.inWorld) continue;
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
  for (PlacedTree& tree : placedTrees) {
    const std::uint64_t treeStamp = tree.root->subtreeStamp();
    if (treeStamp == tree.seen) continue;
    tree.seen = treeStamp;
    for (std::size_t i = tree.begin; i < tree.end; ++i) {
      Placed& p = placedList[i];
      if (p.transform->poseStamp() == p.stamp || !p.record->alive) continue;
      // A dynamic body's triggers are placed where the step leaves it (syncAfterStep); no
      // contact or ray in the step looks at them.
      if (const BodyRecord* b = p.record->body; p.record->trigger && b && b->alive && !b->kinematic) continue;
      placeStandalone(*p.record, false);
      p.stamp = p.record->lastStamp;
    }
  }
  parkOrWake();
}

void WorldImpl::parkOrWake() {
  wakeZones.clear();
  const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
  for (auto& up : bodies) {
    BodyRecord& b = *up;
    if (!b.alive || !b.inWorld || b.children.empty() || !isFree(b)) continue;
    Zone z;
    b.compound->getAabb(b.body->getWorldTransform(), z.min, z.max);
    z.min -= margin;
    z.max += margin;
    // Free bodies side by side (passengers at a stop) share one zone: fewer tests per body.
    auto joined = std::find_if(wakeZones.begin(), wakeZones.end(),
                               [&](const Zone& o) { return boxesTouch(z.min, z.max, o.min, o.max); });
    if (joined == wakeZones.end()) {
      wakeZones.push_back(z);
    } else {
      joined->min.setMin(z.min);
      joined->max.setMax(z.max);
    }
  }
  auto near = [&](const btVector3& min, const btVector3& max, btScalar extra) {
    const btVector3 e(extra, extra, extra);
    for (const Zone& z : wakeZones) {
      if (boxesTouch(min, max, z.min - e, z.max + e)) return true;
    }
    return false;
  };
  parkedBodies.clear();
  for (auto& up : bodies) {
    BodyRecord& b = *up;
    if (!b.alive || !b.inWorld || b.children.empty()) continue;
    if (isFree(b)) {
      if (b.parked) wake(b);
      continue;
    }
    btVector3 min, max;
    b.compound->getAabb(b.body->getWorldTransform(), min, max);
    if (b.parked) {
      if (near(min, max, 0)) {
        wake(b);
        continue;
      }
    } else if (near(min, max, kParkMargin - kWakeMargin)) {
      continue;
    } else {
      park(b);
    }
    parkedBodies.push_back(&b);
  }
}

void WorldImpl::park(BodyRecord& r) {
  r.parked = true;
  // Kinematic and asleep to Bullet: its passes over the bodies skip it, and its box stays put.
  r.body->setCollisionFlags(r.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  r.body->forceActivationState(ISLAND_SLEEPING);
  if (btBroadphaseProxy* proxy = r.body->getBroadphaseHandle()) {
    world.getPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
  }
}

void WorldImpl::wake(BodyRecord& r) {
  r.parked = false;
  int flags = r.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (r.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.body->setCollisionFlags(flags);
  r.body->forceActivationState(DISABLE_DEACTIVATION);
  if (!r.kinematic) {
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    r.body->updateInertiaTensor();
  }
  // Bullet pairs a box only when it leaves its fattened leaf: pair it now with what it reaches.
  world.updateSingleAabb(r.body.get());
  btBroadphaseProxy* proxy = r.body->getBroadphaseHandle();
  if (!proxy) return;
  struct Pairer : btBroadphaseAabbCallback {
    btBroadphaseProxy* self = nullptr;
    btOverlappingPairCache* cache = nullptr;
    bool process(const btBroadphaseProxy* other) override {
      if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
      return true;
    }
  } pairer;
  pairer.self = proxy;
  pairer.cache = world.getPairCache();
  broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pairer);
}

void WorldImpl::moveParked(btScalar seconds) {
  // A parked dynamic body stays where its code put it, with the velocity its code gave it: left
  // to gravity with no ground to meet, a walker moved by code would sink a little more each
  // step. A kinematic one gets its velocity from its move, as the awake ones get from Bullet.
  for (BodyRecord* b : parkedBodies) {
    if (b->alive && b->parked && b->kinematic) b->body->saveKinematicState(seconds);
  }
}

void WorldImpl::wakeAlong(const btVector3& from, const btVector3& to) {
  btVector3 min = from, max = from;
  min.setMin(to);
  max.setMax(to);
  const btVector3 slack(kRaySlack, kRaySlack, kRaySlack);
  for (const Zone& z : wakeZones) {
    const btVector3 inMin = z.min + slack, inMax = z.max - slack;
    if (inMin.x() <= min.x() && inMin.y() <= min.y() && inMin.z() <= min.z() && max.x() <= inMax.x() &&
        max.y() <= inMax.y() && max.z() <= inMax.z()) {
      return;  // wholly inside a zone
    }
  }
  bool woke = false;
  for (BodyRecord* b : parkedBodies) {
    if (!b->alive || !b->parked) continue;
    btVector3 bmin, bmax;
    b->compound->getAabb(b->body->getWorldTransform(), bmin, bmax);
    if (!boxesTouch(min, max, bmin, bmax)) continue;
    wake(*b);
    woke = true;
  }
  if (woke) std::erase_if(parkedBodies, [](const BodyRecord* b) { return !b->parked; });
}

void WorldImpl::step(double seconds) {
  // One step of exactly `seconds`; the engine does the accumulating. Bullet boxes the bodies
  // first thing, which rays inside the step (the vehicles' wheels) go by.
  aabbsStale = false;
  moveParked(static_cast<btScalar>(seconds));
  world.stepSimulation(static_cast<btScalar>(seconds), 0);
  ++steps;
}

void WorldImpl::syncAfterStep() {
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
  for (ColliderRecord* c : bodyTriggers) {
    if (c->alive && c->body && !c->body->kinematic) placeStandalone(*c, false);
  }
  // Bullet boxed the bodies where the step began; rays box them again when they need to.
  aabbsStale = true;
}

void WorldImpl::overlappingTriggerPairs(std::vector<PairState>& out) {
  out.clear();
  auto add = [&](ColliderRecord* a, ColliderRecord* b) {
    if (a == b || !b->alive || (a->body && a->body == b->body)) return;
    if (!overlaps(a->box, b->box)) return;
    ColliderRecord* lo = a->order < b->order ? a : b;
    ColliderRecord* hi = lo == a ? b : a;
    out.push_back(PairState{lo, hi, false, 0, {}});
  };
  // Parts of bodies against every trigger, and triggers that move with a body against every
  // other trigger: one sweep along x over all their boxes.
  for (SweepBox& s : sweep) {
    const btDbvtVolume bounds = boundsOf(s.record->box);
    s.min = toGlm(bounds.Mins());
    s.max = toGlm(bounds.Maxs());
  }
  auto byMinX = [](const SweepBox& x, const SweepBox& y) { return x.min.x < y.min.x; };
  if (sweepShuffled) {
    sweepShuffled = false;
    std::sort(sweep.begin(), sweep.end(), byMinX);
  }
  for (std::size_t i = 1; i < sweep.size(); ++i) {
    const SweepBox moving = sweep[i];
    std::size_t j = i;
    for (; j > 0 && byMinX(moving, sweep[j - 1]); --j) sweep[j] = sweep[j - 1];
    sweep[j] = moving;
  }
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    const SweepBox& a = sweep[i];
    if (!a.record->alive) continue;
    for (std::size_t j = i + 1; j < sweep.size() && sweep[j].min.x <= a.max.x; ++j) {
      const SweepBox& b = sweep[j];
      if (a.bodySolid && b.bodySolid) continue;  // Bullet's
      if (b.min.y > a.max.y || a.min.y > b.max.y || b.min.z > a.max.z || a.min.z > b.max.z) continue;
      if (!a.record->body && !b.record->body) continue;  // two triggers that stand still
      add(a.record, b.record);
    }
  }
  // Triggers that move with a body against the static solids.
  for (ColliderRecord* t : bodyTriggers) {
    if (!t->alive || !t->body) continue;
    const btDbvtVolume bounds = boundsOf(t->box);
    staticGrid.query(toGlm(bounds.Mins()), toGlm(bounds.Maxs()), [&](ColliderRecord* c) { add(t, c); });
  }
  std::sort(out.begin(), out.end(), [](const PairState& x, const PairState& y) { return keyOf(x.a, x.b) < keyOf(y.a, y.b); });
  out.erase(std::unique(out.begin(), out.end(), [](const PairState& x, const PairState& y) { return x.a == y.a && x.b == y.b; }),
            out.end());
}

ColliderRecord* WorldImpl::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (ColliderRecord* c = colliderOfObject(o)) return c;
  const BodyRecord* b = bodyOfObject(o);
  if (!b || b->children.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
  return b->children.front();
}

void WorldImpl::gatherAndDeliver() {
  // Trigger overlaps: exact box tests on the candidates of the trigger tree and Bullet's tree.
  overlappingTriggerPairs(pairScratch);
  PairMap nowTriggers;
  for (const PairState& p : pairScratch) nowTriggers.try_emplace(keyOf(p.a, p.b), p);

  // Solid contacts: the step's contact manifolds.
  PairMap nowContacts;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int best = -1;
    btScalar bestDistance = kKeepDistance;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btScalar d = m->getContactPoint(j).getDistance();
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
      }
    }
    if (best < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    ColliderRecord* a = colliderOf(m->getBody0(), pt.m_index0);
    ColliderRecord* b = colliderOf(m->getBody1(), pt.m_index1);
    if (!a || !b || !a->alive || !b->alive || a->trigger || b->trigger) continue;
    const bool ongoing = contacts.count(a->order < b->order ? keyOf(a, b) : keyOf(b, a)) > 0;
    if (bestDistance >= kTouchDistance && !ongoing) continue;
    ContactData d;
    d.point = toGlm(pt.getPositionWorldOnB());
    d.normalOnB = toGlm(pt.m_normalWorldOnB);
    d.velocityOfA = velocityAt(m->getBody0(), pt.getPositionWorldOnB());
    d.velocityOfB = velocityAt(m->getBody1(), pt.getPositionWorldOnB());
    d.depth = bestDistance;
    if (a->order > b->order) {
      std::swap(a, b);
      std::swap(d.velocityOfA, d.velocityOfB);
      d.normalOnB = -d.normalOnB;
    }
    auto [it, inserted] = nowContacts.try_emplace(keyOf(a, b), PairState{a, b, false, 0, d});
    if (!inserted && d.depth < it->second.contact.depth) it->second.contact = d;
  }

  // What changed since the last step.
  enum class Kind { TriggerExit, TriggerEnter, TriggerStay, CollisionExit, CollisionEnter, CollisionStay };
  struct Event {
    Kind kind;
    PairKey key;
    ColliderRecord* a;
    ColliderRecord* b;
    ContactData contact;
  };
  std::vector<Event> events;
  // A contact that can no longer be one (a side turned trigger, or no simulated body left)
  // ends without waiting.
  auto couldTouch = [](const PairState& p) {
    auto dynamic = [](const ColliderRecord* c) { return c->body && c->body->alive && !c->body->kinematic; };
    return !p.a->trigger && !p.b->trigger && (dynamic(p.a) || dynamic(p.b));
  };
  auto diff = [&](PairMap& kept, PairMap& now, int graceSteps, Kind exitKind, Kind enterKind, Kind stayKind) {
    for (auto it = kept.begin(); it != kept.end();) {
      if (now.count(it->first)) {
        it->second.missing = 0;
        ++it;
      } else if (++it->second.missing > graceSteps || !couldTouch(it->second)) {
        if (it->second.delivered) events.push_back({exitKind, it->first, it->second.a, it->second.b, it->second.contact});
        it = kept.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [key, state] : now) {
      auto [it, inserted] = kept.try_emplace(key, state);
      if (inserted) {
        events.push_back({enterKind, key, state.a, state.b, state.contact});
      } else {
        it->second.contact = state.contact;
      }
    }
    for (auto& [key, state] : kept) {
      if (state.missing == 0) events.push_back({stayKind, key, state.a, state.b, state.contact});
    }
  };
  diff(triggers, nowTriggers, 0, Kind::TriggerExit, Kind::TriggerEnter, Kind::TriggerStay);
  diff(contacts, nowContacts, kContactGraceSteps, Kind::CollisionExit, Kind::CollisionEnter, Kind::CollisionStay);

  // Deliver. Callbacks may switch colliders off (their exits go out at once and the pair leaves
  // the maps) but records stay in memory until the next step, so the pointers here hold.
  for (const Event& e : events) {
    if (!e.a->alive || !e.b->alive) continue;
    const bool trigger = e.kind == Kind::TriggerExit || e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerStay;
    PairMap& map = trigger ? triggers : contacts;
    Phase phase = Phase::Stay;
    if (e.kind == Kind::TriggerExit || e.kind == Kind::CollisionExit) {
      phase = Phase::Exit;
    } else {
      auto it = map.find(e.key);
      if (it == map.end()) continue;
      if (e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter) {
        phase = Phase::Enter;
        it->second.delivered = true;
      } else if (!it->second.delivered) {
        continue;
      }
    }
    if (trigger) {
      tellTrigger(phase, *e.a, *e.b->component);
      if (e.a->alive && e.b->alive) tellTrigger(phase, *e.b, *e.a->component);
    } else {
      tellCollision(phase, *e.a, collisionFor(*e.b, e.contact, true));
      if (e.a->alive && e.b->alive) tellCollision(phase, *e.b, collisionFor(*e.a, e.contact, false));
    }
  }
}

WorldImpl::RayResult WorldImpl::rayTest(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                                        bool hitTriggers) {
  if (!parkedBodies.empty()) wakeAlong(from, to);
  if (aabbsStale) {
    aabbsStale = false;
    world.updateAabbs();
  }
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    const btCollisionObject* ignore = nullptr;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == ignore) return false;
      if (const BodyRecord* b = bodyOfObject(o); b && b->children.empty()) return false;
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  Callback cb(from, to);
  cb.ignore = ignore;
  world.rayTest(from, to, cb);
  RayResult out;
  if (cb.hasHit()) {
    out.object = cb.m_collisionObject;
    out.collider = colliderOf(cb.m_collisionObject, cb.childIndex);
    out.point = cb.m_hitPointWorld;
    out.normal = cb.m_hitNormalWorld;
    out.fraction = cb.m_closestHitFraction;
  }
  if (!hitTriggers) return out;
  // Triggers are not in Bullet's world: each one's box, nearer than the solid hit.
  const glm::vec3 origin = toGlm(from), span = toGlm(to - from);
  const float length = glm::length(span);
  if (length <= 0.f) return out;
  const glm::vec3 dir = span / length;
  for (const Placed& p : placedList) {
    ColliderRecord& c = *p.record;
    if (!c.alive || !c.trigger) continue;
    const auto hit = rayIntoBox(c.box, origin, dir, out.fraction * length);
    if (!hit) continue;
    out.object = nullptr;
    out.collider = &c;
    out.fraction = hit->first / length;
    out.point = toBt(origin + dir * hit->first);
    out.normal = toBt(hit->second);
  }
  return out;
}

}  // namespace eng::detail

namespace eng {

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : impl_(std::make_unique<detail::WorldImpl>(engine, settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(Scene& scene, double stepSeconds) {
  impl_->prepare(scene);
  impl_->syncBeforeStep();
  impl_->step(stepSeconds);
  impl_->syncAfterStep();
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
  impl_->world.setGravity(detail::toBt(g));
  for (auto& b : impl_->bodies) {
    if (b->alive && b->body) impl_->applyBodySettings(*b);
  }
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            bool hitTriggers, const Rigidbody* ignore) const {
  const float len = glm::length(direction);
  if (len <= 0.f || maxDistance <= 0.f) return std::nullopt;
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
      impl_->unbind(*it);
      links.erase(it);
      return;
    }
  }
}

}  // namespace eng
