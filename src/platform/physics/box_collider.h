#pragma once
// An oriented box: the only collider shape the game needs (bus, traffic, figures, roads,
// buildings, stop and waypoint volumes).
#include "platform/physics/collider.h"

namespace eng {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  /// `size`: full edge lengths in metres; `center`: offset in the object's own space.
  explicit BoxCollider(glm::vec3 size, glm::vec3 center = glm::vec3(0.f), bool trigger = false);

  glm::vec3 size() const { return size_; }
  /// Full edge lengths, metres (each > 0; the object's scale multiplies them).
  void setSize(glm::vec3 size);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  LocalBox localBox() const override { return LocalBox{center_, size_}; }

 private:
  glm::vec3 size_{1.f};
  glm::vec3 center_{0.f};
};

}  // namespace eng
