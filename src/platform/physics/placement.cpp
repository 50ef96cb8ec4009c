#include "platform/physics/placement.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/world_impl.h"
#include "platform/scene/transform.h"

namespace eng::detail {

void Placement::refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
  if (!stale_) return;
  stale_ = false;
  placed_.clear();
  bodyTriggers_.clear();
  for (const auto& c : colliders) {
    if (!c->alive || c->inCompound) continue;
    placed_.push_back({c->transform, &c->transform->root(), c.get(), c->lastStamp});
    if (c->trigger && c->body) bodyTriggers_.push_back(c.get());
  }
  std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& x, const Placed& y) { return x.root < y.root; });
  trees_.clear();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    // Seen as never: the first step looks at every record once.
    if (trees_.empty() || trees_.back().root != placed_[i].root) trees_.push_back({placed_[i].root, i, i, 0});
    trees_.back().end = i + 1;
  }
}

void Placement::place(ColliderRecord& r, bool force) {
  // Most colliders are the city's and never move: skip the pose maths while nothing changed.
  const std::uint64_t stamp = r.transform->poseStamp();
  if (!force && r.placed && stamp == r.lastStamp) return;
  r.lastStamp = stamp;
  const glm::vec3 position = r.transform->position();
  const glm::quat rotation = r.transform->rotation();
  const glm::vec3 scale = r.transform->lossyScale();
  if (!force && r.placed && position == r.lastPosition && rotation == r.lastRotation && scale == r.lastScale) return;
  if (r.placed && scale != r.lastScale) r.world->markDirty(r);  // the box itself changes: rebuilt next step
  r.lastPosition = position;
  r.lastRotation = rotation;
  r.lastScale = scale;
  r.placed = true;
  const glm::vec3 center = position + rotation * (r.component->localBox().center * scale);
  r.box = Obb::from(center, rotation, r.halfExtents);
  if (r.trigger) return;  // swept each step instead of filed
  r.object->setWorldTransform(toBt(center, rotation));
  if (r.objectInWorld) bullet_.updateSingleAabb(r.object.get());
  const Bounds bounds = boundsOf(r.box);
  staticGrid_.place(&r, bounds.min, bounds.max, r.cells);
}

void Placement::placeMoved() {
  for (PlacedTree& tree : trees_) {
    const std::uint64_t treeStamp = tree.root->subtreeStamp();
    if (treeStamp == tree.seen) continue;
    tree.seen = treeStamp;
    for (std::size_t i = tree.begin; i < tree.end; ++i) {
      Placed& p = placed_[i];
      if (p.transform->poseStamp() == p.stamp || !p.record->alive) continue;
      // A dynamic body's triggers are placed where the step leaves it; no contact or ray in the
      // step looks at them.
      if (const BodyRecord* b = p.record->body; p.record->trigger && b && b->alive && !b->kinematic) continue;
      place(*p.record, false);
      p.stamp = p.record->lastStamp;
    }
  }
}

void Placement::placeBodyTriggers() {
  for (ColliderRecord* c : bodyTriggers_) {
    if (c->alive && c->body && !c->body->kinematic) place(*c, false);
  }
}

}  // namespace eng::detail
