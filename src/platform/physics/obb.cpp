/*
 * Projects both boxes onto one candidate axis after another and returns false at the first gap,
 * trying the six face axes before the nine edge pairs.
 */
#include "platform/physics/obb.h"

#include <cmath>

namespace eng::detail {

bool overlaps(const Obb& a, const Obb& b) {
  // Separating-axis test over the 15 candidate axes, in a's frame.
  constexpr float kParallel = 1e-6f;
  glm::mat3 r, absR;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kParallel;  // guards the cross axes of parallel edges
    }
  }
  const glm::vec3 d = b.center - a.center;
  const glm::vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));

  // Face axes of a: with aligned boxes of half size 1, t[0] = 2.5 exceeds the summed reach of
  // about 2, so they are apart.
  for (int i = 0; i < 3; ++i) {
    const float ra = a.half[i];
    const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  // Face axes of b: t is in a's frame, so column j of r projects it onto b's axis.
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
    const float rb = b.half[j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  // Cross axes are not normalised: distance and both reaches scale by the same length, so the
  // comparison still holds.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
      const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
      const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace eng::detail
