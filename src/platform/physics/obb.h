#pragma once
// Oriented boxes and their exact overlap test (separating axes), for trigger volumes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng::detail {

struct Obb {
  glm::vec3 center{0.f};
  glm::mat3 axes{1.f};     ///< columns: the box's x, y, z axes in world space (unit length)
  glm::vec3 half{0.5f};    ///< half edge lengths, metres

  static Obb from(glm::vec3 center, glm::quat rotation, glm::vec3 half) {
    return Obb{center, glm::mat3_cast(rotation), half};
  }
};

/// World axis-aligned bounds of a box, metres.
struct Bounds {
  glm::vec3 min, max;
};
inline Bounds boundsOf(const Obb& box) {
  const glm::mat3& a = box.axes;
  const glm::vec3 reach = glm::abs(a[0]) * box.half.x + glm::abs(a[1]) * box.half.y + glm::abs(a[2]) * box.half.z;
  return {box.center - reach, box.center + reach};
}

/// True when the boxes overlap or touch.
bool overlaps(const Obb& a, const Obb& b);

}  // namespace eng::detail
