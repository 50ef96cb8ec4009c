#pragma once
// Engine layer only: where the colliders that are not parts of a body stand.
//
// Static solids and triggers follow their transforms; the solids of a body ride in its compound
// and are boxed with it. The city has thousands of placed colliders that never move, so the
// list is grouped by the root of each one's hierarchy: while a root's subtree stamp stays the
// same none of its colliders moved, and the step skips them all without reading a transform.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/box_grid.h"
#include "platform/physics/records.h"

namespace eng::detail {

class Placement {
 public:
  explicit Placement(btCollisionWorld& bullet) : bullet_(bullet) {}

  /// Colliders came, went, were rebuilt or got new parents: the lists are rebuilt before the
  /// next step.
  void markStale() { stale_ = true; }
  /// Rebuilds the lists from `colliders` when marked stale.
  void refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders);

  /// Puts a stand-alone collider's box where its transform is now, and files a static solid in
  /// the grid. Unless `force`, a collider whose pose has not changed is left as it is.
  void place(ColliderRecord& r, bool force);
  /// Takes a static solid out of the grid.
  void unfile(ColliderRecord& r) { staticGrid_.remove(&r, r.cells); }

  /// Before a step: places every collider whose transform moved (a dynamic body's triggers wait
  /// for placeBodyTriggers).
  void placeMoved();
  /// After a step: places the triggers of dynamic bodies where the step left them.
  void placeBodyTriggers();

  /// Boxes of the static solids, filed by the ground cells they cover (16 m).
  const BoxGrid<ColliderRecord*>& staticGrid() const { return staticGrid_; }
  /// Triggers that move with a body.
  const std::vector<ColliderRecord*>& bodyTriggers() const { return bodyTriggers_; }
  /// Calls `fn(record)` for every placed collider, in a fixed order.
  template <class Fn>
  void forEachPlaced(Fn&& fn) const {
    for (const Placed& p : placed_) fn(*p.record);
  }

 private:
  /// One placed collider, in an array to keep the walk over thousands of them cache-friendly.
  struct Placed {
    const Transform* transform;
    const Transform* root;  ///< the top of its hierarchy, as of the last rebuild
    ColliderRecord* record;
    std::uint64_t stamp;    ///< the record's lastStamp, kept here to spare a visit to it
  };
  /// A run of placed_ under one root, skipped while the root's subtree stamp stays `seen`.
  struct PlacedTree {
    const Transform* root;
    std::size_t begin, end;
    std::uint64_t seen;
  };

  btCollisionWorld& bullet_;
  BoxGrid<ColliderRecord*> staticGrid_{16.f};
  std::vector<Placed> placed_;          ///< grouped by root
  std::vector<PlacedTree> trees_;       ///< the runs of placed_
  std::vector<ColliderRecord*> bodyTriggers_;
  bool stale_ = true;
};

}  // namespace eng::detail
