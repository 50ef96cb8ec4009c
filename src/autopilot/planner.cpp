/*
 * Passes the points found by the way search to Path, which samples them at its default spacing.
 */
#include "autopilot/planner.h"

#include <algorithm>

namespace autopilot {

Planner::Planner(const content::World& world, float turnRadius) : ways_(world, turnRadius) {}

std::optional<Path> Planner::plan(const content::Place& from, const content::Place& to) const {
  auto points = ways_.find(from, to);
  if (!points) return std::nullopt;
  return Path(*points);
}

// The 12 m floor holds up to a tightest radius of about 8.6 m; a radius of 10 m gives 14 m.
float Planner::turnRadiusFor(const BusGeometry& bus) { return std::max(12.f, 1.4f * bus.minTurnRadius()); }

Path Planner::straightLine(glm::vec3 from, glm::vec3 to) { return Path({from, to}); }

}  // namespace autopilot
