/*
 * Supports skipping meshes that are out of view: a mesh's box becomes a sphere, a model matrix
 * carries it along, and it is tested against six planes read from a view-projection matrix. Sphere
 * and planes must be in the same space.
 */
#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace eng {

BoundingSphere BoundingSphere::of(const Mesh& mesh) {
  const glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
  return {(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f};
}

BoundingSphere BoundingSphere::transformed(const glm::mat4& model) const {
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  return {glm::vec3(model * glm::vec4(center, 1.f)), radius * scale};
}

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  // Clip space keeps -w <= x <= w, so w + x >= 0 is one plane. Dividing by the normal's length
  // makes the later dot product a distance comparable with a radius.
  planes_ = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (glm::vec4& p : planes_) {
    const float n = glm::length(glm::vec3(p));
    if (n > 0.f) p /= n;
  }
}

bool Frustum::mayContain(const BoundingSphere& s) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), s.center) + p.w < -s.radius) return false;
  }
  return true;
}

}  // namespace eng
