#pragma once
// Engine layer only: rays through the world. Solids are Bullet's to hit; triggers, which stay
// out of Bullet, are tested box by box. A ray first wakes the parked bodies it could reach,
// and has Bullet box the bodies afresh when the step moved them since it last did.
#include "platform/physics/records.h"

namespace eng::detail {

class Parking;
class Placement;

class Rays {
 public:
  /// The closest hit of one ray.
  struct Hit {
    const btCollisionObject* object = nullptr;  ///< nullptr for a trigger, or no hit
    ColliderRecord* collider = nullptr;         ///< nullptr when nothing was hit
    btVector3 point{0, 0, 0};                   ///< world space, metres
    btVector3 normal{0, 0, 0};                  ///< surface normal at the hit
    btScalar fraction = 1;                      ///< of the way from `from` to `to`
  };

  Rays(btCollisionWorld& bullet, Parking& parking, const Placement& placement)
      : bullet_(bullet), parking_(parking), placement_(placement) {}

  /// Bullet boxed the bodies where they stand (it does so first thing in a step).
  void boxesCurrent() { boxesStale_ = false; }
  /// The bodies moved since Bullet last boxed them.
  void markBoxesStale() { boxesStale_ = true; }

  /// Closest hit on the segment from `from` to `to` (world space, metres), skipping `ignore`
  /// and, unless asked, triggers.
  Hit cast(const btVector3& from, const btVector3& to, const btCollisionObject* ignore, bool hitTriggers);

 private:
  Hit castAtSolids(const btVector3& from, const btVector3& to, const btCollisionObject* ignore) const;
  /// Replaces `hit` with the nearest trigger box the segment meets before it.
  void castAtTriggers(const btVector3& from, const btVector3& to, Hit& hit) const;

  btCollisionWorld& bullet_;
  Parking& parking_;
  const Placement& placement_;
  bool boxesStale_ = false;
};

}  // namespace eng::detail
