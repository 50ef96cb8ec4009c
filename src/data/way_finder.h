#pragma once
// The way a bus drives from where it stands to a stop: the shortest lane path on the road graph,
// ending exactly at the stop (moving across in the last stretch when the stop stands in another
// lane than the drive). The self-driving player and the on-screen guidance both plan with it.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "data/geometry.h"
#include "data/road_graph.h"
#include "data/world.h"

namespace content {

class WayFinder {
 public:
  /// Keeps a reference: the world must outlive the finder. `turnRadius` in metres.
  explicit WayFinder(const World& world, float turnRadius = 12.f);

  /// Lane centres at road level in driving order, from `from` (the bus's place and heading) to
  /// `to` (a stop's reference point and the way it faces). Empty when the map has no way there.
  std::optional<std::vector<glm::vec3>> find(const Place& from, const Place& to) const;

  const World& world() const { return world_; }
  float turnRadius() const { return turnRadius_; }
  void setTurnRadius(float metres) { turnRadius_ = metres; }

 private:
  const World& world_;
  RoadGraph graph_;
  float turnRadius_;
};

}  // namespace content
