#pragma once
// Layout of UI objects: a rectangle anchored inside its parent's rectangle, in reference pixels
// of a 1280 x 720 screen with the origin at the bottom-left and y up. The root's parent is the
// whole reference screen. The object's Transform holds the pivot's position in that space, so
// moving the Transform (or re-parenting it while keeping its world position) moves the
// rectangle; UI objects carry no rotation or scale.
//
//   anchor rectangle = parent rect's min + anchorMin..anchorMax x parent size
//   size             = anchor rectangle's size + sizeDelta
//   pivot position   = anchor rectangle's point at `pivot` + anchoredPosition
#include <array>

#include <glm/glm.hpp>

#include "platform/render/rect.h"
#include "platform/ui/ui_component.h"

namespace eng {

inline constexpr float kReferenceWidth = 1280.f;
inline constexpr float kReferenceHeight = 720.f;
/// The reference screen, which is the parent rectangle of every root UI object.
inline Rect canvasRect() { return {0.f, 0.f, kReferenceWidth, kReferenceHeight}; }

/// A layout definition with defaults: by default a rectangle fills its parent.
struct RectLayout {
  glm::vec2 anchorMin{0.f, 0.f};
  glm::vec2 anchorMax{1.f, 1.f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};
  glm::vec2 sizeDelta{0.f, 0.f};

  /// Fills the parent, `inset` reference pixels inside each edge.
  static RectLayout stretch(float inset = 0.f);
  /// A box of `size` whose pivot sits at `anchor` (0..1 of the parent) plus `offset`; the pivot
  /// is the same point of the box (anchor (1, 1) puts the box's top-right corner there).
  static RectLayout box(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
  /// A fixed rectangle given from the parent's bottom-left corner.
  static RectLayout fromRect(const Rect& r);
};

class RectTransform : public ComponentOf<RectTransform, UiComponent> {
 public:
  RectTransform() = default;
  explicit RectTransform(const RectLayout& layout);

  void awake() override { ensurePlaced(); }

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;

  /// The setters keep anchoredPosition (so the rectangle moves with its anchors) and keep the
  /// children's anchored positions, as a layout would.
  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setPivot(glm::vec2 pivot);
  void setSizeDelta(glm::vec2 sizeDelta);
  void setAnchoredPosition(glm::vec2 position);
  void setLayout(const RectLayout& layout);

  /// Absolute rectangle, reference pixels.
  Rect rect() const;
  glm::vec2 size() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  /// Corners in reference pixels (z of the Transform): bottom-left, top-left, top-right,
  /// bottom-right.
  std::array<glm::vec3, 4> worldCorners() const;
  /// The pivot, reference pixels.
  glm::vec2 position() const;
  void setPosition(glm::vec2 p);
  /// The rectangle this one is laid out in: the parent's, or the reference screen at the root.
  Rect parentRect() const;

  /// Re-parents the object. Keeping the world position leaves it where it is on screen;
  /// otherwise it keeps its anchored position in the new parent.
  void setParent(SceneObject* parent, bool keepWorldPosition = true);

 private:
  Rect anchorRect() const;
  glm::vec2 referencePoint() const;
  void ensurePlaced() const;
  template <class Fn>
  void changeGeometry(Fn&& fn);

  glm::vec2 anchorMin_{0.f, 0.f};
  glm::vec2 anchorMax_{1.f, 1.f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{0.f, 0.f};
  glm::vec2 pendingPosition_{0.f, 0.f};
  // Set once the Transform holds the pivot; until then pendingPosition_ is the anchored position.
  mutable bool placed_ = false;
};

/// The rectangle of a UI object: its RectTransform's, or, without one, its parent's (the
/// reference screen at the root). Reference pixels.
Rect rectOf(const SceneObject& object);

}  // namespace eng
