#pragma once
// The guidance's planner on the city's road graph: the game's way-planner interface answered by
// the data's way finder, so the road data knows nothing of the guidance.
#include <vector>

#include <glm/glm.hpp>

#include "data/way_finder.h"
#include "data/world.h"
#include "hud/way_planner.h"

namespace content {

/// The same ways the self-driving player drives.
class RoadWayPlanner : public game::WayPlanner {
 public:
  explicit RoadWayPlanner(const World& world, float turnRadius = 12.f) : ways_(world, turnRadius) {}
  std::vector<glm::vec3> plan(glm::vec3 from, float fromHeading, glm::vec3 to, float toHeading) const override {
    return ways_.find({from, fromHeading}, {to, toHeading}).value_or(std::vector<glm::vec3>{});
  }

 private:
  WayFinder ways_;
};

}  // namespace content
