#pragma once
// Engine layer only: which triggers overlap what, after each step.
//
// Needs: every pair of a trigger and another collider whose boxes overlap, of which at least
// one side moves with a rigid body (kinematic counts); never two colliders of one body. Sorted
// by pair key, each pair once, so that events come in a fixed order.
//
// Assumption: the city holds thousands of static solids that hardly ever move, a few hundred
// triggers (stops, waypoints, zones) and up to a few hundred bodies (traffic, walkers, the bus)
// that move a little each step. Triggers stay out of Bullet: its broadphase would re-pair every
// moving volume twice a step.
//
// Algorithm:
//   1. Bound every box of the sweep (body solids and triggers) as it stands after the step.
//   2. Keep them in order of min x with an insertion sort: things move little between steps,
//      so it has hardly anything to do (a whole sort after the set changed).
//   3. Sweep along x: each box meets the boxes that start before it ends; y and z bounds, then
//      the exact oriented-box test, decide. Two body solids are Bullet's business.
//   4. Each trigger on a body asks the static grid (Placement) for the solids under its box.
//   5. Sort the pairs by key and drop repeats (a solid filed in several cells comes more than
//      once).
//
// Data structures: one array of boxes kept sorted from step to step; the static solids' grid
// belongs to Placement.
#include <memory>
#include <vector>

#include "platform/physics/records.h"

namespace eng::detail {

class Placement;

class TriggerSweep {
 public:
  /// Colliders came, went or were rebuilt: the boxes are gathered afresh before the next step.
  void markStale() { stale_ = true; }
  /// Gathers the boxes of triggers and body solids from `colliders` when marked stale.
  void refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders);

  /// Every pair with a trigger whose boxes overlap now (see Needs), sorted by key, into `out`.
  void overlappingPairs(const Placement& placement, std::vector<ColliderPair>& out);

 private:
  struct SweepBox {
    glm::vec3 min, max;  ///< world bounds as of this step, metres
    ColliderRecord* record;
    bool bodySolid;      ///< else a trigger
  };
  void boundBoxes();
  void sortByMinX();
  void sweepAlongX(std::vector<ColliderPair>& out) const;
  static void queryStaticSolids(const Placement& placement, std::vector<ColliderPair>& out);

  std::vector<SweepBox> boxes_;  ///< in order of min.x as of the last step
  bool shuffled_ = true;         ///< gathered afresh: sort it whole
  bool stale_ = true;
};

}  // namespace eng::detail
