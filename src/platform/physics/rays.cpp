/*
 * Finds the first thing a segment meets, in two passes that share one Hit. Bullet tests the
 * solids, after parked bodies near the ray are woken and old boxes refitted; triggers are then
 * tested here against their own oriented boxes. The second pass starts from the fraction the first
 * one left, so a trigger replaces a solid only when it is no farther away.
 */
#include "platform/physics/rays.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/physics/parking.h"
#include "platform/physics/placement.h"

namespace eng::detail {

namespace {

/// Where the ray from `from` along `dir` (unit) first meets the box within `maxDistance`
/// metres, and the face normal there; nothing when it starts inside or misses.
std::optional<std::pair<float, glm::vec3>> rayIntoBox(const Obb& box, glm::vec3 from, glm::vec3 dir, float maxDistance) {
  // The ray is inside the box where it is between all three pairs of faces at once, so [enter,
  // leave] shrinks axis by axis. A box 5 m ahead with half size 1 gives 4 to 6, and the hit is at
  // 4.
  float enter = 0.f, leave = maxDistance;
  glm::vec3 normal(0.f);
  const glm::vec3 d = box.center - from;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 axis = box.axes[i];
    const float e = glm::dot(axis, d), f = glm::dot(axis, dir);
    // Parallel to this pair of faces: dividing by f would blow up, and the ray is between them for
    // its whole length or never.
    if (std::abs(f) < 1e-9f) {
      if (std::abs(e) > box.half[i]) return std::nullopt;
      continue;
    }
    float t1 = (e - box.half[i]) / f, t2 = (e + box.half[i]) / f;
    glm::vec3 n = -axis;
    // The ray runs against the axis, so it enters by the face on the positive side.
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

}  // namespace

Rays::Hit Rays::cast(const btVector3& from, const btVector3& to, const btCollisionObject* ignore, bool hitTriggers) {
  // Waking comes before the test because a parked body's broadphase box may have stayed behind
  // while its transform moved.
  if (parking_.any()) parking_.wakeAlong(from, to);
  if (boxesStale_) {
    boxesStale_ = false;
    bullet_.updateAabbs();
  }
  Hit hit = castAtSolids(from, to, ignore);
  if (hitTriggers) castAtTriggers(from, to, hit);
  return hit;
}

Rays::Hit Rays::castAtSolids(const btVector3& from, const btVector3& to, const btCollisionObject* ignore) const {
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
      // For a compound Bullet reports the child's index as the triangle index. It offers only hits
      // no farther than the closest so far, so the last index kept belongs to the final hit.
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  Callback cb(from, to);
  cb.ignore = ignore;
  bullet_.rayTest(from, to, cb);
  Hit hit;
  if (cb.hasHit()) {
    hit.object = cb.m_collisionObject;
    hit.collider = colliderOf(cb.m_collisionObject, cb.childIndex);
    hit.point = cb.m_hitPointWorld;
    hit.normal = cb.m_hitNormalWorld;
    hit.fraction = cb.m_closestHitFraction;
  }
  return hit;
}

void Rays::castAtTriggers(const btVector3& from, const btVector3& to, Hit& hit) const {
  const glm::vec3 origin = toGlm(from), span = toGlm(to - from);
  const float length = glm::length(span);
  if (length <= 0.f) return;
  const glm::vec3 dir = span / length;
  placement_.forEachPlaced([&](ColliderRecord& c) {
    if (!c.alive || !c.trigger) return;
    // Each hit shortens the search: after a solid at half of a 20 m ray only 10 m are tested, and
    // a trigger met at 4 m leaves 4 m for the rest.
    const auto box = rayIntoBox(c.box, origin, dir, hit.fraction * length);
    if (!box) return;
    hit.object = nullptr;
    hit.collider = &c;
    hit.fraction = box->first / length;
    hit.point = toBt(origin + dir * box->first);
    hit.normal = toBt(box->second);
  });
}

}  // namespace eng::detail
