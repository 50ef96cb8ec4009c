/*
 * Turns anchors, pivot and size delta into rectangles measured inside the parent's rectangle or,
 * at the root, the canvas. Once an object is placed, its Transform's position is what is stored,
 * and the anchored position is derived from it. A change that moves reference points therefore
 * collects the anchored positions of the tree first, is applied, and then has them restored,
 * parents before children. Rectangles are memoised against the pose stamp, the parent rectangle
 * and the safe area.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/ui_screen.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {

RectLayout RectLayout::stretch(float inset) {
  RectLayout l;
  l.sizeDelta = glm::vec2(-2.f * inset);
  return l;
}

RectLayout RectLayout::box(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
  RectLayout l;
  l.anchorMin = l.anchorMax = l.pivot = anchor;
  l.anchoredPosition = offset;
  l.sizeDelta = size;
  return l;
}

RectLayout RectLayout::band(float edgeY, float thickness, float offset) {
  RectLayout l;
  l.anchorMin = {0.f, edgeY};
  l.anchorMax = {1.f, edgeY};
  l.pivot = {0.5f, edgeY};
  // A positive offset moves the band inwards from either edge: 8 becomes -8 at edgeY 1 and stays 8
  // at edgeY 0.
  l.anchoredPosition = {0.f, edgeY > 0.5f ? -offset : offset};
  l.sizeDelta = {0.f, thickness};
  return l;
}

RectLayout RectLayout::fromRect(const Rect& r) {
  RectLayout l;
  l.anchorMin = l.anchorMax = l.pivot = glm::vec2(0.f);
  l.anchoredPosition = {r.x, r.y};
  l.sizeDelta = {r.width, r.height};
  return l;
}

RectTransform::RectTransform(const RectLayout& layout)
    : anchorMin_(layout.anchorMin),
      anchorMax_(layout.anchorMax),
      pivot_(layout.pivot),
      sizeDelta_(layout.sizeDelta),
      pendingPosition_(layout.anchoredPosition) {
  role_ = Role::Layout;
}

Rect RectTransform::parentRect() const {
  const Transform* parent = transform().parent();
  return parent ? rectOf(parent->object()) : canvasRectOf(object().scene().engine());
}

Rect RectTransform::anchorRect() const { return anchorRectIn(parentRect(), safeRectOf(object().scene().engine())); }

// With a parent spanning x 0 to 1000 and a safe area from 50 to 950, a point anchor at 0 lands on
// 50, while anchors stretched from 0 to 1 still span 0 to 1000. Each axis is decided separately.
Rect RectTransform::anchorRectIn(const Rect& p, const Rect& safe) const {
  glm::vec2 lo = p.min(), hi = p.max();
  const bool pointX = anchorMin_.x == anchorMax_.x, pointY = anchorMin_.y == anchorMax_.y;
  if (pointX || pointY) {
    // Along an axis anchored to a point, measure from the parent's safe part (if it has one).
    for (int i = 0; i < 2; ++i) {
      if (!(i == 0 ? pointX : pointY)) continue;
      const float a = std::max(lo[i], safe.min()[i]), b = std::min(hi[i], safe.max()[i]);
      // If parent and safe area do not overlap on this axis, the parent's own range stays, which
      // avoids an inverted one.
      if (a < b) lo[i] = a, hi[i] = b;
    }
  }
  const glm::vec2 size = hi - lo;
  return Rect::fromMinMax(lo + anchorMin_ * size, lo + anchorMax_ * size);
}

glm::vec2 RectTransform::referencePoint() const {
  const Rect a = anchorRect();
  return a.min() + a.size() * pivot_;
}

// The constructor only stores the anchored position; the first use turns it into a position here.
// Asking for the reference point reads the parent's rectangle, which places RectTransform
// ancestors first.
void RectTransform::ensurePlaced() const {
  if (placed_) return;
  placed_ = true;
  Transform& t = transform();
  const glm::vec2 p = referencePoint() + pendingPosition_;
  t.setPosition({p.x, p.y, t.position().z});
}

glm::vec2 RectTransform::position() const {
  ensurePlaced();
  const glm::vec3 p = transform().position();
  return {p.x, p.y};
}

void RectTransform::setPosition(glm::vec2 p) {
  ensurePlaced();
  Transform& t = transform();
  t.setPosition({p.x, p.y, t.position().z});
}

glm::vec2 RectTransform::anchoredPosition() const { return position() - referencePoint(); }

void RectTransform::setAnchoredPosition(glm::vec2 a) { setPosition(referencePoint() + a); }

glm::vec2 RectTransform::size() const { return anchorRect().size() + sizeDelta_; }

Rect RectTransform::rect() const { return rectIn(parentRect(), safeRectOf(object().scene().engine())); }

// The memo's key leaves out anchors, pivot and size delta, so code that changes them must reset
// memo_.poseStamp. A 200 by 50 item with pivot 0.5 at (300, 100) gets its minimum corner at (200,
// 75).
Rect RectTransform::rectIn(const Rect& parentRect, const Rect& safeRect) const {
  ensurePlaced();
  const std::uint64_t stamp = transform().poseStamp();
  if (stamp == memo_.poseStamp && parentRect == memo_.parentRect && safeRect == memo_.safeRect) return memo_.rect;
  const glm::vec2 s = anchorRectIn(parentRect, safeRect).size() + sizeDelta_;
  const glm::vec3 p = transform().position();
  const glm::vec2 lo = glm::vec2(p.x, p.y) - s * pivot_;
  memo_.poseStamp = stamp;
  memo_.parentRect = parentRect;
  memo_.safeRect = safeRect;
  memo_.rect = {lo.x, lo.y, s.x, s.y};
  return memo_.rect;
}

float RectTransform::turn() const {
  const std::uint64_t stamp = transform().poseStamp();
  // The angle has its own stamp because rectIn can refresh poseStamp without reading the angle;
  // sharing one would return an old turn.
  if (stamp != memo_.turnStamp) {
    memo_.turnStamp = stamp;
    memo_.turn = transform().eulerAngles().z;
  }
  return memo_.turn;
}

// Starts at the minimum corner and goes up y first. The corners come from the unrotated rectangle;
// turn() is not applied.
std::array<glm::vec3, 4> RectTransform::worldCorners() const {
  const Rect r = rect();
  const float z = transform().position().z;
  return {glm::vec3(r.x, r.y, z), glm::vec3(r.x, r.y + r.height, z), glm::vec3(r.x + r.width, r.y + r.height, z),
          glm::vec3(r.x + r.width, r.y, z)};
}

namespace {

using Kept = std::vector<std::pair<RectTransform*, glm::vec2>>;

// Parents before children, so each child is re-laid in its parent's final rectangle.
void collectAnchoredPositions(std::vector<Transform*> stack, Kept& kept) {
  // The stack is popped from the back, so roots and children go in reversed to come out in their
  // own order. Objects without a RectTransform are not recorded, but their children are still
  // visited.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (auto* rt = t->object().getComponent<RectTransform>()) kept.emplace_back(rt, rt->anchoredPosition());
    stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
  }
}

void restore(const Kept& kept) {
  for (const auto& [rt, a] : kept) rt->setAnchoredPosition(a);
}

}  // namespace

// The anchored position survives and the object moves: with point anchors and pivot 0, going from
// anchor 0 to 1 in a parent 100 wide takes an item at 10 to 110. The list holds raw pointers, so
// fn must not destroy objects in this subtree.
void RectTransform::changeGeometry(const std::function<void()>& fn) {
  ensurePlaced();
  Kept kept;
  collectAnchoredPositions({&transform()}, kept);
  fn();
  memo_.poseStamp = 0;  // the layout moved under the kept rectangle
  restore(kept);
}

// For changes to the canvas or safe area, which shift every tree at once. Memos need no reset,
// since both rectangles are part of their key.
void keepAnchoredPositions(Scene& scene, const std::function<void()>& change) {
  std::vector<Transform*> roots;
  for (const auto& o : scene.objects()) {
    if (o->alive() && !o->transform().parent()) roots.push_back(&o->transform());
  }
  Kept kept;
  collectAnchoredPositions(std::move(roots), kept);
  change();
  restore(kept);
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  changeGeometry([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}

void RectTransform::setPivot(glm::vec2 pivot) {
  changeGeometry([&] { pivot_ = pivot; });
}

void RectTransform::setSizeDelta(glm::vec2 sizeDelta) {
  changeGeometry([&] { sizeDelta_ = sizeDelta; });
}

// Unlike changeGeometry, this gives the object the layout's anchored position; only its
// descendants keep theirs.
void RectTransform::setLayout(const RectLayout& layout) {
  ensurePlaced();
  Kept kept;
  collectAnchoredPositions({&transform()}, kept);
  anchorMin_ = layout.anchorMin;
  anchorMax_ = layout.anchorMax;
  pivot_ = layout.pivot;
  sizeDelta_ = layout.sizeDelta;
  memo_.poseStamp = 0;
  // The object comes first and takes its new place; each child then its place in it. (Moving
  // the object afterwards would drag the children by the old pivot's offset.)
  kept.front().second = layout.anchoredPosition;
  restore(kept);
}

void RectTransform::setParent(SceneObject* parent, bool keepWorldPosition) {
  ensurePlaced();
  Transform* to = parent ? &parent->transform() : nullptr;
  if (keepWorldPosition) {
    transform().setParent(to, true);
    return;
  }
  // Read before the move, because it is measured from the old parent's rectangle.
  const glm::vec2 a = anchoredPosition();
  transform().setParent(to, true);
  setAnchoredPosition(a);
}

// An object without a RectTransform takes the rectangle of its nearest ancestor that has one, or
// the canvas if none does.
Rect rectOf(const SceneObject& object) {
  if (const auto* rt = object.getComponent<RectTransform>()) return rt->rect();
  const Transform* parent = object.transform().parent();
  return parent ? rectOf(parent->object()) : canvasRectOf(object.scene().engine());
}

}  // namespace eng
