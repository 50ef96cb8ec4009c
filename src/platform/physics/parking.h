#pragma once
// Engine layer only: parking, the rule physics_world.h states for bodies that only follow their
// transforms.
//
// A kinematic body, or a dynamic one that code moved three steps in a row with no force on it
// (traffic on a path), parks while it is more than 20 m from every freely simulated body. To
// Bullet it is then kinematic and asleep with its pairs dropped: Bullet neither boxes nor pairs
// nor integrates it. It wakes when its box comes within 15 m of a free body's, or before a ray
// whose box could reach it, and is paired at once with what it overlaps.
#include <memory>
#include <vector>

#include "platform/physics/records.h"

namespace eng::detail {

/// Drops the pairs of `object` and pairs it afresh with every box its own box reaches, as the
/// world's pair filter allows now (Bullet pairs a box only when it leaves its fattened leaf).
void pairAnew(btDiscreteDynamicsWorld& bullet, btCollisionObject& object);

class Parking {
 public:
  explicit Parking(btDiscreteDynamicsWorld& bullet) : bullet_(bullet) {}

  /// Before a step: parks the bodies that only follow their transforms and are far from every
  /// free body, and wakes the parked ones that came near one.
  void parkOrWake(const std::vector<std::unique_ptr<BodyRecord>>& bodies);
  /// In the step, before Bullet's: what Bullet would have done for the parked bodies (the
  /// kinematic ones' velocities from their moves), over `seconds`.
  void moveParked(btScalar seconds);
  /// Wakes the parked bodies a ray from `from` to `to` (world space, metres) could reach.
  void wakeAlong(const btVector3& from, const btVector3& to);
  /// True while some body is parked.
  bool any() const { return !parked_.empty(); }
  /// Records died: the list is filled again before the next step.
  void forget() { parked_.clear(); }

 private:
  /// A free body's box grown by the wake margin, as of this step (world space, metres).
  struct Zone {
    btVector3 min, max;
  };
  void gatherWakeZones(const std::vector<std::unique_ptr<BodyRecord>>& bodies);
  /// True when the box (min, max) comes within `extra` metres of a wake zone.
  bool nearZone(const btVector3& min, const btVector3& max, btScalar extra) const;
  void park(BodyRecord& r);
  void wake(BodyRecord& r);

  btDiscreteDynamicsWorld& bullet_;
  std::vector<Zone> wakeZones_;      ///< free bodies side by side share one
  std::vector<BodyRecord*> parked_;  ///< as of this step; a ray may wake some in between
};

}  // namespace eng::detail
