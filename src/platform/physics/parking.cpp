#include "platform/physics/parking.h"

#include <algorithm>

namespace eng::detail {

namespace {

// Metres. A parked body wakes when its box comes this close to a free body's: at a closing
// speed of 30 m/s that is some 25 steps ahead of a touch, room for the fastest bus.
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

bool inSimulation(const BodyRecord& b) { return b.alive && b.inWorld && !b.children.empty(); }

}  // namespace

void pairAnew(btDiscreteDynamicsWorld& bullet, btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  btOverlappingPairCache& cache = *bullet.getPairCache();
  cache.removeOverlappingPairsContainingProxy(proxy, bullet.getDispatcher());
  struct Pairer : btBroadphaseAabbCallback {
    btBroadphaseProxy* self = nullptr;
    btOverlappingPairCache* cache = nullptr;
    bool process(const btBroadphaseProxy* other) override {
      if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
      return true;
    }
  } pairer;
  pairer.self = proxy;
  pairer.cache = &cache;
  bullet.getBroadphase()->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pairer);
}

void Parking::parkOrWake(const std::vector<std::unique_ptr<BodyRecord>>& bodies) {
  gatherWakeZones(bodies);
  parked_.clear();
  for (const auto& up : bodies) {
    BodyRecord& b = *up;
    if (!inSimulation(b)) continue;
    if (isFree(b)) {
      if (b.parked) wake(b);
      continue;
    }
    btVector3 min, max;
    b.compound->getAabb(b.body->getWorldTransform(), min, max);
    if (b.parked) {
      if (nearZone(min, max, 0)) {
        wake(b);
        continue;
      }
    } else if (nearZone(min, max, kParkMargin - kWakeMargin)) {
      continue;
    } else {
      park(b);
    }
    parked_.push_back(&b);
  }
}

void Parking::gatherWakeZones(const std::vector<std::unique_ptr<BodyRecord>>& bodies) {
  wakeZones_.clear();
  const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
  for (const auto& up : bodies) {
    const BodyRecord& b = *up;
    if (!inSimulation(b) || !isFree(b)) continue;
    Zone z;
    b.compound->getAabb(b.body->getWorldTransform(), z.min, z.max);
    z.min -= margin;
    z.max += margin;
    // Free bodies side by side (passengers at a stop) share one zone: fewer tests per body.
    auto joined = std::find_if(wakeZones_.begin(), wakeZones_.end(),
                               [&](const Zone& o) { return boxesTouch(z.min, z.max, o.min, o.max); });
    if (joined == wakeZones_.end()) {
      wakeZones_.push_back(z);
    } else {
      joined->min.setMin(z.min);
      joined->max.setMax(z.max);
    }
  }
}

bool Parking::nearZone(const btVector3& min, const btVector3& max, btScalar extra) const {
  const btVector3 e(extra, extra, extra);
  for (const Zone& z : wakeZones_) {
    if (boxesTouch(min, max, z.min - e, z.max + e)) return true;
  }
  return false;
}

void Parking::park(BodyRecord& r) {
  r.parked = true;
  // Kinematic and asleep to Bullet: its passes over the bodies skip it, and its box stays put.
  r.body->setCollisionFlags(r.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  r.body->forceActivationState(ISLAND_SLEEPING);
  if (btBroadphaseProxy* proxy = r.body->getBroadphaseHandle()) {
    bullet_.getPairCache()->cleanProxyFromPairs(proxy, bullet_.getDispatcher());
  }
}

void Parking::wake(BodyRecord& r) {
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
  bullet_.updateSingleAabb(r.body.get());
  pairAnew(bullet_, *r.body);
}

void Parking::moveParked(btScalar seconds) {
  // A parked dynamic body stays where its code put it, with the velocity its code gave it: left
  // to gravity with no ground to meet, a walker moved by code would sink a little more each
  // step. A kinematic one gets its velocity from its move, as the awake ones get from Bullet.
  for (BodyRecord* b : parked_) {
    if (b->alive && b->parked && b->kinematic) b->body->saveKinematicState(seconds);
  }
}

void Parking::wakeAlong(const btVector3& from, const btVector3& to) {
  btVector3 min = from, max = from;
  min.setMin(to);
  max.setMax(to);
  const btVector3 slack(kRaySlack, kRaySlack, kRaySlack);
  for (const Zone& z : wakeZones_) {
    const btVector3 inMin = z.min + slack, inMax = z.max - slack;
    if (inMin.x() <= min.x() && inMin.y() <= min.y() && inMin.z() <= min.z() && max.x() <= inMax.x() &&
        max.y() <= inMax.y() && max.z() <= inMax.z()) {
      return;  // wholly inside a zone
    }
  }
  bool woke = false;
  for (BodyRecord* b : parked_) {
    if (!b->alive || !b->parked) continue;
    btVector3 bmin, bmax;
    b->compound->getAabb(b->body->getWorldTransform(), bmin, bmax);
    if (!boxesTouch(min, max, bmin, bmax)) continue;
    wake(*b);
    woke = true;
  }
  if (woke) std::erase_if(parked_, [](const BodyRecord* b) { return !b->parked; });
}

}  // namespace eng::detail
