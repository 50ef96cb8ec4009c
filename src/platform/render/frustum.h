#pragma once
// What a camera can see: the six planes of its view volume, for skipping what lies outside it.
#include <array>
#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace eng {

/// A sphere around a mesh in its own space.
struct BoundingSphere {
  glm::vec3 center{0.f};
  float radius = 0.f;

  static BoundingSphere of(const Mesh& mesh);
  /// The sphere carried by `model` (scale taken at its largest, so it never shrinks too much).
  BoundingSphere transformed(const glm::mat4& model) const;
};

class Frustum {
 public:
  /// From projection * view (OpenGL clip conventions, any projection).
  explicit Frustum(const glm::mat4& viewProjection);
  /// False only when the sphere lies wholly outside one of the planes.
  bool mayContain(const BoundingSphere& s) const;

 private:
  std::array<glm::vec4, 6> planes_;  // normal (xyz) pointing inside, and distance (w)
};

}  // namespace eng
