#pragma once
// Engine layer only: what the physics world keeps per body and collider, and the Bullet objects.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/box_grid.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/obb.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/handle.h"

namespace eng {
class Engine;
class Transform;
class Scene;
class SceneObject;
}  // namespace eng

namespace eng::detail {

struct BodyRecord;

/// userIndex of Bullet objects, telling bodies from single colliders.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct WorldImpl;

struct ColliderRecord {
  WorldImpl* world = nullptr;
  Collider* component = nullptr;
  const Transform* transform = nullptr;  // the component's, held to spare the walk to it
  Handle<Collider> handle;
  std::uint64_t order = 0;     // fixed order of pairs and events
  bool alive = true;
  bool dirty = true;           // shape, trigger flag or attachment changed: rebuild before the step
  bool trigger = false;        // as built
  BodyRecord* body = nullptr;  // attached body, nullptr when static
  BodyRecord* inCompound = nullptr;  // the body whose compound holds this solid
  const Transform* parentSeen = nullptr;
  glm::vec3 halfExtents{0.5f};
  std::unique_ptr<btBoxShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static solids stand alone in Bullet's world
  bool objectInWorld = false;
  BoxGrid<ColliderRecord*>::Cells cells;      // a static solid: where the static grid files it
  int childIndex = -1;                        // a solid on a body: its index in the compound
  btTransform localToBody = btTransform::getIdentity();
  Obb box;                                    // world box, current after each step
  // Last placed pose of a stand-alone object, to skip unchanged ones.
  glm::vec3 lastPosition{0.f};
  glm::quat lastRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 lastScale{1.f};
  std::uint64_t lastStamp = 0;  // the transform's pose stamp when last placed
  bool placed = false;
};

struct BodyRecord {
  WorldImpl* world = nullptr;
  Rigidbody* component = nullptr;
  Handle<Rigidbody> handle;
  std::uint64_t order = 0;
  bool alive = true;
  bool dirty = true;
  bool kinematic = false;  // as built
  bool inWorld = false;
  bool gravityByAction = false;  // an attached action applies gravity itself (vehicles)
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> solids;    // solid colliders attached now
  std::vector<ColliderRecord*> children;  // as built into the compound, by child index
  // The pose last written to the transform; a different transform means code moved it.
  glm::vec3 writtenPosition{0.f};
  glm::quat writtenRotation{1.f, 0.f, 0.f, 0.f};
  // Velocities as the step began: what a contact found in the step hit with.
  btVector3 stepLinear{0, 0, 0};
  btVector3 stepAngular{0, 0, 0};
  // Parking (see WorldImpl::parkOrWake). Steps in a row that code moved this dynamic body
  // away from where the simulation had put it.
  int drivenSteps = 0;
  int actionsBound = 0;  // a body with its own per-step work (a vehicle) is always simulated
  bool parked = false;
};

struct ActionLink {
  Handle<Rigidbody> rigidbody;
  BodyAction* action = nullptr;
  BodyRecord* boundTo = nullptr;
};

struct ContactData {
  glm::vec3 point{0.f};
  glm::vec3 normalOnB{0.f};  // from b towards a
  glm::vec3 velocityOfA{0.f}, velocityOfB{0.f};  // at the contact point
  float depth = 0.f;
};

struct PairState {
  ColliderRecord* a = nullptr;  // lower order
  ColliderRecord* b = nullptr;
  bool delivered = false;       // its enter has been told
  int missing = 0;              // steps in a row the contact was not seen
  ContactData contact;
};
using PairKey = std::pair<std::uint64_t, std::uint64_t>;
using PairMap = std::map<PairKey, PairState>;

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldImpl {
  WorldImpl(Engine& engine, PhysicsSettings settings);
  ~WorldImpl();

  Engine& engine;
  glm::vec3 gravity;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<ActionLink> actions;
  // Shapes a compound may still point at until its body is rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  // Triggers stay out of Bullet: its broadphase would re-pair every moving volume twice a step.
  // Their overlaps are found by sweeping the boxes of the triggers and of the bodies' solids
  // along x, and in a grid of the static solids' boxes (thousands, hardly ever moving).
  BoxGrid<ColliderRecord*> staticGrid{16.f};
  struct SweepBox {
    glm::vec3 min, max;  // world bounds as of this step
    ColliderRecord* record;
    bool bodySolid;      // else a trigger
  };
  // Kept in order of min.x from step to step: things move little, so each step's sort has
  // hardly anything to do.
  std::vector<SweepBox> sweep;
  bool sweepShuffled = true;  // refilled: sort it whole
  PairMap triggers;
  PairMap contacts;
  bool attachmentsDirty = true;
  // Set where a component went without being switched off, a record turned dirty or one died:
  // the step then walks the records for them, and otherwise not.
  bool vanished = false;
  bool collidersDirty = true;
  bool bodiesDirty = true;
  bool anyDead = false;
  // The records placed before each step, in one array to keep the walk over the city's
  // thousands of colliders cache-friendly; rebuilt when the set changes.
  struct Placed {
    const Transform* transform;
    const Transform* root;  // the top of its hierarchy, as of the last rebuild
    ColliderRecord* record;
    std::uint64_t stamp;  // the record's lastStamp, kept here to spare a visit to it
  };
  std::vector<Placed> placedList;  // grouped by the root of their hierarchy
  // A run of placedList under one root: while the root's subtree stamp stays, none of them
  // moved, and the step skips the run without visiting the city's thousands of transforms.
  struct PlacedTree {
    const Transform* root;
    std::size_t begin, end;
    std::uint64_t seen;
  };
  std::vector<PlacedTree> placedTrees;
  std::vector<ColliderRecord*> bodyTriggers;  // triggers that move with a body
  bool listsStale = true;
  const Scene* sceneSeen = nullptr;
  std::uint64_t hierarchySeen = 0;
  bool aabbsStale = false;
  std::vector<PairState> pairScratch;  // bodies moved since Bullet last boxed them (for rays)
  std::uint64_t steps = 0;
  // Bodies that only follow their transforms (kinematic ones, and dynamic ones that code moves
  // every step, such as traffic) are parked while no freely simulated body is near: Bullet
  // then neither boxes nor pairs nor integrates them, and they stay where their code puts them.
  // `wakeZones` are the boxes of the free bodies grown by the wake margin, as of this step.
  struct Zone {
    btVector3 min, max;
  };
  std::vector<Zone> wakeZones;
  std::vector<BodyRecord*> parkedBodies;

  // Registration, from the components.
  ColliderRecord* addCollider(Collider& c);
  void removeCollider(ColliderRecord& r);
  BodyRecord* addBody(Rigidbody& b);
  void removeBody(BodyRecord& r);

  // The step.
  void prepare(const Scene& scene);
  void syncBeforeStep();
  void step(double seconds);
  void syncAfterStep();
  void gatherAndDeliver();

  // Helpers.
  BodyRecord* findBody(const Collider& c) const;
  void rebuildCollider(ColliderRecord& r);
  void rebuildBody(BodyRecord& r);
  void placeStandalone(ColliderRecord& r, bool force);
  void bindActions();
  void unbind(ActionLink& link);
  void refreshSolidBoxes(BodyRecord& r);
  void applyBodySettings(BodyRecord& r);
  /// Parks the bodies that only follow their transforms and are far from every free body, and
  /// wakes the parked ones that came near one.
  void parkOrWake();
  void park(BodyRecord& r);
  void wake(BodyRecord& r);
  /// What Bullet would have done for the parked bodies in the step: the kinematic ones'
  /// velocities.
  void moveParked(btScalar seconds);
  /// Wakes the parked bodies a ray from `from` to `to` could reach.
  void wakeAlong(const btVector3& from, const btVector3& to);
  void markDirty(ColliderRecord& r) {
    r.dirty = true;
    collidersDirty = true;
  }
  void markDirty(BodyRecord& r) {
    r.dirty = true;
    bodiesDirty = true;
  }
  void rebuildLists();
  /// Files a static solid's box in the static grid (triggers are swept each step instead).
  void placeLeaf(ColliderRecord& r);
  void dropLeaf(ColliderRecord& r);
  /// Every trigger pair whose boxes overlap now, sorted by key.
  void overlappingTriggerPairs(std::vector<PairState>& out);
  /// Exits owed to the other side of every pair of `r`, which is going away.
  void endPairsOf(const ColliderRecord& r);
  ColliderRecord* colliderOf(const btCollisionObject* o, int childIndex) const;

  struct RayResult {
    const btCollisionObject* object = nullptr;
    ColliderRecord* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btScalar fraction = 1;
  };
  /// Closest hit on the segment from `from` to `to`, skipping `ignore` and, unless asked, triggers.
  /// A trigger hit has no Bullet object.
  RayResult rayTest(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                    bool hitTriggers);
};

/// Listener objects of a collider: its own object and, when different, its body's.
int listenerObjects(const ColliderRecord& r, SceneObject* out[2]);

}  // namespace eng::detail
