#pragma once
// Engine layer only: what the physics world keeps per body and collider beside the Bullet
// objects, and the words its parts share (pairs, their keys, the Bullet object behind a record).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/box_grid.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/obb.h"
#include "platform/scene/handle.h"

namespace eng {
class Collider;
class Rigidbody;
class Transform;
}  // namespace eng

namespace eng::detail {

struct BodyRecord;
struct WorldImpl;

/// userIndex of Bullet objects, telling bodies from single colliders.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// One registered collider: a static solid (a stand-alone Bullet object), a solid part of a
/// body (a child of the body's compound shape) or a trigger (the world's own, never Bullet's).
struct ColliderRecord {
  WorldImpl* world = nullptr;            ///< the world it is registered in
  Collider* component = nullptr;         ///< nullptr once the component is gone
  const Transform* transform = nullptr;  ///< the component's, held to spare the walk to it
  Handle<Collider> handle;               ///< dead when the component vanished unannounced
  std::uint64_t order = 0;               ///< fixed order of pairs and events (the instance id)
  bool alive = true;                     ///< false once removed; the record goes at the next step
  bool dirty = true;                     ///< shape, trigger flag or attachment changed: rebuild before the step
  bool trigger = false;                  ///< as built
  BodyRecord* body = nullptr;            ///< the body it moves with, nullptr when static
  BodyRecord* inCompound = nullptr;      ///< the body whose compound holds this solid
  const Transform* parentSeen = nullptr; ///< the transform's parent when its body was last looked for
  glm::vec3 halfExtents{0.5f};           ///< metres, as built
  std::unique_ptr<btBoxShape> shape;          ///< as built; nullptr for a trigger
  std::unique_ptr<btCollisionObject> object;  ///< a static solid stands alone in Bullet's world
  bool objectInWorld = false;                 ///< `object` is in Bullet's world
  BoxGrid<ColliderRecord*>::Cells cells;      ///< a static solid: where the static grid files it
  int childIndex = -1;                        ///< a solid on a body: its index in the compound
  btTransform localToBody = btTransform::getIdentity();  ///< a solid on a body: its pose on it
  Obb box;                                    ///< world box, current after each step
  glm::vec3 lastPosition{0.f};                ///< where a stand-alone collider was last placed, metres
  glm::quat lastRotation{1.f, 0.f, 0.f, 0.f}; ///< how it was turned then
  glm::vec3 lastScale{1.f};                   ///< its world scale then
  std::uint64_t lastStamp = 0;  ///< the transform's pose stamp when last placed
  bool placed = false;          ///< placed at least once since built
};

/// One registered rigid body: a Bullet body whose compound shape holds its solid colliders.
struct BodyRecord {
  WorldImpl* world = nullptr;     ///< the world it is registered in
  Rigidbody* component = nullptr; ///< nullptr once the component is gone
  Handle<Rigidbody> handle;       ///< dead when the component vanished unannounced
  std::uint64_t order = 0;        ///< the instance id
  bool alive = true;              ///< false once removed; the record goes at the next step
  bool dirty = true;              ///< mass, kind or solids changed: rebuild before the step
  bool kindOnly = false;          ///< of what is dirty, only the kind: switched in place
  bool kinematic = false;         ///< as built
  bool inWorld = false;           ///< in Bullet's world
  bool gravityByAction = false;   ///< an attached action applies gravity itself (vehicles)
  std::unique_ptr<btRigidBody> body;          ///< built before the first step
  std::unique_ptr<btCompoundShape> compound;  ///< holds the solids, by child index
  std::vector<ColliderRecord*> solids;    ///< solid colliders attached now
  std::vector<ColliderRecord*> children;  ///< as built into the compound, by child index
  glm::vec3 writtenPosition{0.f};                 ///< last written to the transform, metres: a different
  glm::quat writtenRotation{1.f, 0.f, 0.f, 0.f};  ///< pose there means code moved the body
  btVector3 stepLinear{0, 0, 0};   ///< m/s as the step began: what a contact found in the step hit with
  btVector3 stepAngular{0, 0, 0};  ///< rad/s, likewise
  int drivenSteps = 0;   ///< steps in a row that code moved this dynamic body (see Parking)
  int actionsBound = 0;  ///< per-step work bound to it (a vehicle): then always simulated
  bool parked = false;   ///< left out of the simulation by Parking
};

/// Per-step work (a vehicle) for a body, bound while the body is in Bullet's world.
struct ActionLink {
  Handle<Rigidbody> rigidbody;
  BodyAction* action = nullptr;
  BodyRecord* boundTo = nullptr;  ///< nullptr while unbound
};

/// Two colliders that touch or overlap, the lower order first.
struct ColliderPair {
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
};
/// The orders of a pair, lower first: pairs sort by it, so equal inputs give equal runs.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;
inline PairKey keyOf(const ColliderRecord* a, const ColliderRecord* b) { return {a->order, b->order}; }

inline BodyRecord* bodyOfObject(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyObject ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}
inline ColliderRecord* colliderOfObject(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}
/// The collider behind a Bullet object: a static solid, or the `childIndex`th solid of a body
/// (its first when the index is unknown); nullptr for a body without solids.
inline ColliderRecord* colliderOf(const btCollisionObject* o, int childIndex) {
  if (ColliderRecord* c = colliderOfObject(o)) return c;
  const BodyRecord* b = bodyOfObject(o);
  if (!b || b->children.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
  return b->children.front();
}

}  // namespace eng::detail
