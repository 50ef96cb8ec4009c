#pragma once
// Layout of UI objects: a rectangle anchored inside its parent's rectangle, in reference pixels
// (the 1280 x 720 design screen's units) with the origin at the bottom-left and y up. The root's
// parent is the canvas: the whole window in reference pixels, as wide or tall as the window's
// shape makes it (see UiScreen). The object's Transform holds the pivot's position in that
// space, so moving the Transform (or re-parenting it while keeping its world position) moves the
// rectangle; UI objects carry no rotation or scale.
//
//   frame            = the parent's rect; along an axis where the anchors are one point, only
//                      its part inside the screen's safe area (controls keep clear of notches)
//   anchor rectangle = frame's min + anchorMin..anchorMax x frame size
//   size             = anchor rectangle's size + sizeDelta
//   pivot position   = anchor rectangle's point at `pivot` + anchoredPosition
//
// So an item anchored to a corner or an edge keeps its distance to it in reference pixels on
// any screen, an item with anchors apart stretches with its parent, and a resized window
// (UiScreen) lays everything out again keeping each anchored position.
#include <array>
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/render/rect.h"
#include "platform/ui/ui_component.h"

namespace eng {

/// The design screen: every layout is drawn up for it, and a 16:9 window shows it unchanged.
inline constexpr float kReferenceWidth = 1280.f;
inline constexpr float kReferenceHeight = 720.f;

/// Anchor points (0..1 of the parent) by name.
namespace anchor {
inline constexpr glm::vec2 kBottomLeft{0.f, 0.f}, kBottom{0.5f, 0.f}, kBottomRight{1.f, 0.f};
inline constexpr glm::vec2 kLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.f, 1.f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f};
}  // namespace anchor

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
  /// is the same point of the box (anchor (1, 1) puts the box's top-right corner there). This is
  /// the one to use for an item that belongs to a corner or an edge of the screen: it keeps its
  /// `offset` from there on every screen.
  static RectLayout box(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
  /// A band `thickness` reference pixels deep along the top (edgeY 1) or bottom (0) edge, across
  /// the parent's whole width, `offset` in from that edge (a top bar).
  static RectLayout band(float edgeY, float thickness, float offset = 0.f);
  /// A fixed rectangle given from the parent's bottom-left corner (it stays by that corner).
  static RectLayout fromRect(const Rect& r);
};

class RectTransform : public ComponentOf<RectTransform, UiComponent> {
 public:
  RectTransform() { role_ = Role::Layout; }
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
  /// rect() for a caller that already knows the parent's rectangle (parentRect()) and the
  /// screen's safe part (safeRectOf()): a walk of the tree hands them down. The answer is kept
  /// while they, the layout and the Transform's pose stay the same, so a still HUD costs a
  /// comparison per object.
  Rect rectIn(const Rect& parentRect, const Rect& safeRect) const;
  /// The turn about z in degrees (Transform::eulerAngles().z), kept while the pose stays.
  float turn() const;
  glm::vec2 size() const;
  float width() const { return size().x; }
  float height() const { return size().y; }
  /// Corners in reference pixels (z of the Transform): bottom-left, top-left, top-right,
  /// bottom-right.
  std::array<glm::vec3, 4> worldCorners() const;
  /// The pivot, reference pixels.
  glm::vec2 position() const;
  void setPosition(glm::vec2 p);
  /// The rectangle this one is laid out in: the parent's, or the canvas at the root.
  Rect parentRect() const;

  /// Re-parents the object. Keeping the world position leaves it where it is on screen;
  /// otherwise it keeps its anchored position in the new parent.
  void setParent(SceneObject* parent, bool keepWorldPosition = true);

 private:
  Rect anchorRect() const;
  Rect anchorRectIn(const Rect& parentRect, const Rect& safeRect) const;
  glm::vec2 referencePoint() const;
  void ensurePlaced() const;
  void changeGeometry(const std::function<void()>& fn);

  glm::vec2 anchorMin_{0.f, 0.f};
  glm::vec2 anchorMax_{1.f, 1.f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{0.f, 0.f};
  glm::vec2 pendingPosition_{0.f, 0.f};
  // Set once the Transform holds the pivot; until then pendingPosition_ is the anchored position.
  mutable bool placed_ = false;

  // The last rectIn() and turn() answers and what they were worked out from; a stamp of 0 is
  // never a pose's (stamps count from 1), so it marks an answer not worked out yet.
  struct Memo {
    std::uint64_t poseStamp = 0;
    Rect parentRect, safeRect, rect;
    std::uint64_t turnStamp = 0;
    float turn = 0.f;
  };
  mutable Memo memo_;
};

/// The rectangle of a UI object: its RectTransform's, or, without one, its parent's (the
/// canvas at the root). Reference pixels.
Rect rectOf(const SceneObject& object);

/// Runs `change` (which moves what the scene's rectangles measure from: the canvas, the safe
/// area) and puts every RectTransform of `scene` back at its anchored position, parents first.
void keepAnchoredPositions(Scene& scene, const std::function<void()>& change);

}  // namespace eng
