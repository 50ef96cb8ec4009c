#include "platform/physics/pair_events.h"

#include <algorithm>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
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

/// Listener objects of a collider: its own object and, when different, its body's.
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

/// A pair that can no longer touch (a side turned trigger, or no simulated body left) ends
/// without waiting.
bool couldTouch(const ColliderRecord& a, const ColliderRecord& b) {
  auto dynamic = [](const ColliderRecord& c) { return c.body && c.body->alive && !c.body->kinematic; };
  return !a.trigger && !b.trigger && (dynamic(a) || dynamic(b));
}

}  // namespace

void PairEvents::gather(const std::vector<ColliderPair>& overlapping, btCollisionDispatcher& dispatcher) {
  events_.clear();
  now_.clear();
  for (const ColliderPair& p : overlapping) now_.push_back({keyOf(p.a, p.b), p.a, p.b, false, 0, {}});
  listChanges(triggers_, 0, Kind::TriggerExit, Kind::TriggerEnter, Kind::TriggerStay);
  collectContacts(dispatcher);
  listChanges(contacts_, kContactGraceSteps, Kind::CollisionExit, Kind::CollisionEnter, Kind::CollisionStay);
}

void PairEvents::collectContacts(btCollisionDispatcher& dispatcher) {
  now_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) addContact(*dispatcher.getManifoldByIndexInternal(i));
  keepDeepestOfEachPair();
}

void PairEvents::addContact(const btPersistentManifold& m) {
  int best = -1;
  btScalar bestDistance = kKeepDistance;
  for (int j = 0; j < m.getNumContacts(); ++j) {
    const btScalar d = m.getContactPoint(j).getDistance();
    if (d < bestDistance) {
      bestDistance = d;
      best = j;
    }
  }
  if (best < 0) return;
  const btManifoldPoint& pt = m.getContactPoint(best);
  ColliderRecord* a = colliderOf(m.getBody0(), pt.m_index0);
  ColliderRecord* b = colliderOf(m.getBody1(), pt.m_index1);
  if (!a || !b || !a->alive || !b->alive || a->trigger || b->trigger) return;
  const PairKey key = a->order < b->order ? keyOf(a, b) : keyOf(b, a);
  const bool ongoing = std::binary_search(contacts_.begin(), contacts_.end(), key, KeyLess{});
  if (bestDistance >= kTouchDistance && !ongoing) return;
  ContactData d;
  d.point = toGlm(pt.getPositionWorldOnB());
  d.normalOnB = toGlm(pt.m_normalWorldOnB);
  d.velocityOfA = velocityAt(m.getBody0(), pt.getPositionWorldOnB());
  d.velocityOfB = velocityAt(m.getBody1(), pt.getPositionWorldOnB());
  d.depth = bestDistance;
  if (a->order > b->order) {
    std::swap(a, b);
    std::swap(d.velocityOfA, d.velocityOfB);
    d.normalOnB = -d.normalOnB;
  }
  now_.push_back({key, a, b, false, 0, d});
}

void PairEvents::keepDeepestOfEachPair() {
  // The first manifold found of a pair, unless a later one is deeper.
  std::stable_sort(now_.begin(), now_.end(), KeyLess{});
  std::size_t kept = 0;
  for (std::size_t i = 0; i < now_.size(); ++i) {
    if (kept > 0 && now_[kept - 1].key == now_[i].key) {
      if (now_[i].contact.depth < now_[kept - 1].contact.depth) now_[kept - 1].contact = now_[i].contact;
    } else {
      now_[kept++] = now_[i];
    }
  }
  now_.resize(kept);
}

void PairEvents::listChanges(Pairs& kept, int graceSteps, Kind exitKind, Kind enterKind, Kind stayKind) {
  // One merge of two sorted arrays: exits as they come, then the enters, then the stays (every
  // pair seen now), each in order of key.
  merged_.clear();
  entered_.clear();
  std::size_t i = 0, j = 0;
  while (i < kept.size() || j < now_.size()) {
    if (j == now_.size() || (i < kept.size() && kept[i].key < now_[j].key)) {
      PairState& s = kept[i++];
      if (++s.missing > graceSteps || !couldTouch(*s.a, *s.b)) {
        if (s.delivered) events_.push_back({exitKind, s.key, s.a, s.b, s.contact});
      } else {
        merged_.push_back(s);
      }
    } else if (i == kept.size() || now_[j].key < kept[i].key) {
      entered_.push_back(j);
      merged_.push_back(now_[j++]);
    } else {
      PairState& s = merged_.emplace_back(kept[i++]);
      s.missing = 0;
      s.contact = now_[j++].contact;
    }
  }
  for (std::size_t n : entered_) events_.push_back({enterKind, now_[n].key, now_[n].a, now_[n].b, now_[n].contact});
  for (const PairState& s : merged_) {
    if (s.missing == 0) events_.push_back({stayKind, s.key, s.a, s.b, s.contact});
  }
  kept.swap(merged_);
}

void PairEvents::deliver() {
  // Records stay in memory until the next step, so the pointers of the list hold even when a
  // callback removes a collider.
  for (const Event& e : events_) tell(e);
}

void PairEvents::tell(const Event& e) {
  if (!e.a->alive || !e.b->alive) return;
  const bool trigger = e.kind == Kind::TriggerExit || e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerStay;
  Pairs& pairs = trigger ? triggers_ : contacts_;
  Phase phase = Phase::Stay;
  if (e.kind == Kind::TriggerExit || e.kind == Kind::CollisionExit) {
    phase = Phase::Exit;
  } else {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), e.key, KeyLess{});
    if (it == pairs.end() || it->key != e.key) return;  // ended by an earlier callback
    if (e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter) {
      phase = Phase::Enter;
      it->delivered = true;
    } else if (!it->delivered) {
      return;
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

void PairEvents::endPairsOf(const ColliderRecord& r) {
  struct Owed {
    bool trigger;
    ColliderRecord* other;
    bool otherIsA;
    ContactData data;
  };
  std::vector<Owed> owed;
  auto collect = [&](const Pairs& pairs, bool trigger) {
    for (const PairState& s : pairs) {
      if ((s.a == &r || s.b == &r) && s.delivered) owed.push_back({trigger, s.a == &r ? s.b : s.a, s.b == &r, s.contact});
    }
  };
  collect(triggers_, true);
  collect(contacts_, false);
  forgetPairsOf(r);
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

void PairEvents::forgetPairsOf(const ColliderRecord& r) {
  auto involves = [&](const PairState& s) { return s.a == &r || s.b == &r; };
  std::erase_if(triggers_, involves);
  std::erase_if(contacts_, involves);
}

}  // namespace eng::detail
