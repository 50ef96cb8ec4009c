#pragma once
// Finds the way along the roads for the guidance; the scene builder supplies one that plans on
// the city's road graph.
#include <vector>

#include <glm/glm.hpp>

namespace game {

class WayPlanner {
 public:
  virtual ~WayPlanner() = default;
  /// Lane centres in driving order from `from` (facing `fromHeading` degrees, 0 faces +Z) to
  /// `to` (facing `toHeading`); empty when the roads lead nowhere near.
  virtual std::vector<glm::vec3> plan(glm::vec3 from, float fromHeading, glm::vec3 to, float toHeading) const = 0;
};

}  // namespace game
