#pragma once
// Engine layer only: the physics world behind PhysicsWorld. It keeps the records of bodies and
// colliders, mirrors them into Bullet, and composes the parts that each do one job of a step:
//
//   Placement     where static solids and triggers stand (placement.h)
//   Parking       which bodies Bullet may leave alone (parking.h)
//   TriggerSweep  which triggers overlap what (trigger_sweep.h)
//   PairEvents    what began, went on and ended, told after the step (pair_events.h)
//   Rays          rays through solids and triggers (rays.h)
//
// One step (PhysicsWorld::physicsStep):
//   1. prepare: drop records whose component vanished, find each collider's body, rebuild what
//      changed, bind the bodies' actions, refresh the parts' lists;
//   2. push poses: code's moves of the bodies go to Bullet; Placement places what moved;
//      Parking parks and wakes;
//   3. Bullet steps;
//   4. pull poses: the simulated bodies' poses go to their transforms; Placement places the
//      triggers of dynamic bodies;
//   5. TriggerSweep finds the overlaps, PairEvents lists the events and then tells them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/pair_events.h"
#include "platform/physics/parking.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/placement.h"
#include "platform/physics/rays.h"
#include "platform/physics/records.h"
#include "platform/physics/trigger_sweep.h"

namespace eng {
class Engine;
class Scene;
}  // namespace eng

namespace eng::detail {

/// Keeps Bullet from pairing what must not meet: parts of one body, a body without solids, and
/// anything with no dynamic awake body on either side.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldImpl {
  WorldImpl(Engine& engine, PhysicsSettings settings);
  ~WorldImpl();

  Engine& engine;
  glm::vec3 gravity;  ///< m/s^2, world space

  // Bullet: bodies and static solids only (triggers are the world's own).
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};  ///< holds the step's contact manifolds
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btEmptyShape emptyShape;  ///< the shape of a body without solids

  // Records.
  std::vector<std::unique_ptr<BodyRecord>> bodies;        ///< in order of registration
  std::vector<std::unique_ptr<ColliderRecord>> colliders; ///< in order of registration
  std::vector<ActionLink> actions;                        ///< in order of attaching
  std::vector<std::unique_ptr<btCollisionShape>> retired; ///< shapes a compound may point at until its body is rebuilt
  std::uint64_t steps = 0;                                ///< steps taken

  // The parts.
  Placement placement{world};
  TriggerSweep triggerSweep;
  PairEvents pairEvents;
  Parking parking{world};
  Rays rays{world, parking, placement};

  // Registration, from the components.
  /// An enabled collider joins; it is built before the next step.
  ColliderRecord* addCollider(Collider& c);
  /// A collider switched off leaves at once; the other side of its pairs hears their exits.
  void removeCollider(ColliderRecord& r);
  /// An enabled body joins; it is built before the next step.
  BodyRecord* addBody(Rigidbody& b);
  /// A body switched off leaves at once (its colliders are rebuilt without it); it comes back
  /// at rest.
  void removeBody(BodyRecord& r);
  /// A collider's shape, trigger flag or attachment changed: rebuilt before the next step.
  void markDirty(ColliderRecord& r) {
    r.dirty = true;
    collidersDirty_ = true;
  }
  /// A body's mass, kind or solids changed: rebuilt before the next step.
  void markDirty(BodyRecord& r) {
    r.dirty = true;
    r.kindOnly = false;
    bodiesDirty_ = true;
  }
  /// A body turned kinematic or dynamic: switched in place before the next step, unless it
  /// needs rebuilding anyway.
  void markKindChanged(BodyRecord& r) {
    if (!r.dirty) r.kindOnly = true;
    r.dirty = true;
    bodiesDirty_ = true;
  }
  /// A component went without being switched off: its record is dropped before the next step.
  void markVanished() { vanished_ = true; }
  /// Gravity, damping and the rotation lock of a built body, from its component.
  void applyBodySettings(BodyRecord& r);

  // The step, in order (see the top of this file).
  /// Brings the records and the parts' lists up to date with the scene.
  void prepare(const Scene& scene);
  /// Code's moves go to Bullet, placed colliders follow their transforms, bodies park or wake.
  void pushPoses();
  /// Bullet's step of exactly `seconds`.
  void step(double seconds);
  /// The simulated bodies' poses go to their transforms.
  void pullPoses();
  /// The step's events, listed and then told.
  void gatherAndDeliver();

  // Per-step work bound to bodies.
  /// Binds every attached action whose body is in Bullet's world and not yet bound.
  void bindActions();
  /// Takes the action out of Bullet's world; it hears bodyRemoved.
  void unbind(ActionLink& link);

  /// Closest hit on the segment from `from` to `to` (see Rays::cast).
  using RayResult = Rays::Hit;
  RayResult rayTest(const btVector3& from, const btVector3& to, const btCollisionObject* ignore, bool hitTriggers) {
    return rays.cast(from, to, ignore, hitTriggers);
  }

 private:
  BodyRecord* findBody(const Collider& c) const;
  /// Takes a collider out of Bullet, the grid and its body's compound, and off the lists.
  void retire(ColliderRecord& r);
  void leaveCompound(ColliderRecord& r);
  /// Drops, quietly, the records whose component vanished without being switched off.
  void dropVanished();
  /// Finds again the body each collider moves with, after bodies or parents changed.
  void attachColliders(const Scene& scene);
  void rebuildDirty();
  void rebuildCollider(ColliderRecord& r);
  /// Builds the Bullet body anew from its component and solids, keeping its velocities.
  void rebuildBody(BodyRecord& r);
  /// Turns a body in Bullet's world kinematic or dynamic, as its component now is, where it
  /// stands: Bullet's tree keeps its box (a rebuild would file it anew, and every new box
  /// filed among the static ones costs Bullet some steps of re-sorting them all).
  void switchKind(BodyRecord& r);
  /// The body's local inertia at `mass` kg (0: none).
  btVector3 inertiaOf(const BodyRecord& r, const btCompoundShape& compound, btScalar mass) const;
  /// The compound of a body's solids, in order, each at its pose on the body.
  std::unique_ptr<btCompoundShape> buildCompound(BodyRecord& r) const;
  /// Gives the body `compound` (or no shape, without solids) and `mass` (kg; 0: kinematic).
  void shapeBody(BodyRecord& r, std::unique_ptr<btCompoundShape> compound, btScalar mass);
  /// Puts the built body into Bullet's world where its transform is, moving at `linear` (m/s)
  /// and `angular` (rad/s).
  void addToWorld(BodyRecord& r, const btVector3& linear, const btVector3& angular);
  /// Code's move of a body goes to Bullet, and its solids' poses on it to the compound.
  void pushPose(BodyRecord& b);
  /// The world boxes of a body's solids, where the body stands now.
  void refreshSolidBoxes(BodyRecord& r);
  /// Colliders came, went, were rebuilt or moved in the hierarchy.
  void listsChanged() {
    placement.markStale();
    triggerSweep.markStale();
  }

  // What changed since the last step; the step walks the records only for what is set.
  bool attachmentsDirty_ = true;   ///< bodies came or went: every collider looks for its body again
  bool vanished_ = false;          ///< a component went without being switched off
  bool collidersDirty_ = true;     ///< some collider is dirty
  bool bodiesDirty_ = true;        ///< some body is dirty
  bool anyDead_ = false;           ///< some record died: the lists drop it
  const Scene* sceneSeen_ = nullptr;
  std::uint64_t hierarchySeen_ = 0;  ///< the scene's hierarchy version when attachments were last looked at
  std::vector<ColliderPair> overlapping_;  ///< this step's trigger pairs
};

}  // namespace eng::detail
