#pragma once
// Plans drives on the city's road map: the way the guidance shows (content::WayFinder), as a
// Path the drive controller follows.
#include <optional>

#include "autopilot/driving.h"
#include "autopilot/path.h"
#include "data/geometry.h"
#include "data/way_finder.h"
#include "data/world.h"

namespace autopilot {

class Planner {
 public:
  /// Keeps a reference: the world must outlive the planner.
  explicit Planner(const content::World& world, float turnRadius = 12.f);

  /// The drive from `from` (the bus's place and heading) to `to` (a stop's reference point and
  /// heading). It ends exactly at `to`. Empty when the map has no way there; then the caller
  /// may fall back on straightLine().
  std::optional<Path> plan(const content::Place& from, const content::Place& to) const;
  /// A drive straight at `to`, for when the map knows no road there.
  static Path straightLine(glm::vec3 from, glm::vec3 to);

  const content::World& world() const { return ways_.world(); }
  void setTurnRadius(float metres) { ways_.setTurnRadius(metres); }
  /// Radius to plan turns with for a bus: comfortably wider than its tightest circle, and
  /// never tighter than the map's junctions are made for.
  static float turnRadiusFor(const BusGeometry& bus);

 private:
  content::WayFinder ways_;
};

}  // namespace autopilot
