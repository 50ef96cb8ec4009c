/*
 * Pairs triggers with the colliders they overlap, in two passes that share one output list: a
 * sweep over boxes_, then grid queries for static solids. refresh() has to run before
 * overlappingPairs() once dead records are freed, because boxes_ holds plain pointers to them. A
 * record removed in between still exists with alive false, and is skipped.
 */
#include "platform/physics/trigger_sweep.h"

#include <algorithm>

#include "platform/physics/placement.h"

namespace eng::detail {

namespace {

/// Adds (a, b), lower order first, when it is a pair at all and the boxes really overlap.
void addIfOverlapping(ColliderRecord* a, ColliderRecord* b, std::vector<ColliderPair>& out) {
  // Colliders without a body all have a null one, which must not count as shared. Only b's alive
  // flag is tested; callers have tested a's.
  if (a == b || !b->alive || (a->body && a->body == b->body)) return;
  if (!overlaps(a->box, b->box)) return;
  if (a->order < b->order) {
    out.push_back({a, b});
  } else {
    out.push_back({b, a});
  }
}

}  // namespace

void TriggerSweep::refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
  if (!stale_) return;
  stale_ = false;
  shuffled_ = true;
  boxes_.clear();
  for (const auto& c : colliders) {
    if (c->alive && (c->inCompound || c->trigger)) boxes_.push_back({glm::vec3(0.f), glm::vec3(0.f), c.get(), c->inCompound != nullptr});
  }
}

void TriggerSweep::overlappingPairs(const Placement& placement, std::vector<ColliderPair>& out) {
  out.clear();
  boundBoxes();
  sortByMinX();
  sweepAlongX(out);
  queryStaticSolids(placement, out);
  auto byKey = [](const ColliderPair& x, const ColliderPair& y) { return keyOf(x.a, x.b) < keyOf(y.a, y.b); };
  auto same = [](const ColliderPair& x, const ColliderPair& y) { return x.a == y.a && x.b == y.b; };
  std::sort(out.begin(), out.end(), byKey);
  // unique() drops only neighbours, so the sort by key must come first.
  out.erase(std::unique(out.begin(), out.end(), same), out.end());
}

void TriggerSweep::boundBoxes() {
  for (SweepBox& s : boxes_) {
    const Bounds bounds = boundsOf(s.record->box);
    s.min = bounds.min;
    s.max = bounds.max;
  }
}

void TriggerSweep::sortByMinX() {
  auto byMinX = [](const SweepBox& x, const SweepBox& y) { return x.min.x < y.min.x; };
  if (shuffled_) {
    shuffled_ = false;
    std::sort(boxes_.begin(), boxes_.end(), byMinX);
  }
  for (std::size_t i = 1; i < boxes_.size(); ++i) {
    // Copied out because the shift overwrites its slot: with min x of 1, 4, 3 the 4 moves right
    // and 3 lands at index 1.
    const SweepBox moving = boxes_[i];
    std::size_t j = i;
    for (; j > 0 && byMinX(moving, boxes_[j - 1]); --j) boxes_[j] = boxes_[j - 1];
    boxes_[j] = moving;
  }
}

void TriggerSweep::sweepAlongX(std::vector<ColliderPair>& out) const {
  // Parts of bodies against every trigger, and triggers that move with a body against every
  // other trigger.
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    const SweepBox& a = boxes_[i];
    if (!a.record->alive) continue;
    // The order by min x lets the loop stop early: a box ending at x = 5 still meets one starting
    // at 5, but none from 5.1 on.
    for (std::size_t j = i + 1; j < boxes_.size() && boxes_[j].min.x <= a.max.x; ++j) {
      const SweepBox& b = boxes_[j];
      if (a.bodySolid && b.bodySolid) continue;  // Bullet's
      if (b.min.y > a.max.y || a.min.y > b.max.y || b.min.z > a.max.z || a.min.z > b.max.z) continue;
      if (!a.record->body && !b.record->body) continue;  // two triggers that stand still
      addIfOverlapping(a.record, b.record, out);
    }
  }
}

void TriggerSweep::queryStaticSolids(const Placement& placement, std::vector<ColliderPair>& out) {
  // Triggers that move with a body against the static solids.
  for (ColliderRecord* t : placement.bodyTriggers()) {
    if (!t->alive || !t->body) continue;
    const Bounds bounds = boundsOf(t->box);
    // The query takes axis-aligned bounds, so a turned trigger may be offered solids it misses;
    // the exact test drops them.
    placement.staticGrid().query(bounds.min, bounds.max, [&](ColliderRecord* c) { addIfOverlapping(t, c, out); });
  }
}

}  // namespace eng::detail
