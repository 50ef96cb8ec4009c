#include "autopilot/planner.h"

#include <algorithm>

namespace autopilot {

namespace {
// A stop in another lane than the drive's ends with a gentle move across.
constexpr float kLaneChange = 30.f;
}  // namespace

Planner::Planner(const content::World& world, float turnRadius) : world_(world), graph_(world), turnRadius_(turnRadius) {}

std::optional<Path> Planner::plan(const content::Place& from, const content::Place& to) const {
  content::PathOptions options;
  options.turnRadius = turnRadius_;
  const auto drive = graph_.findPath(from.position, from.heading, to.position, to.heading, options);
  if (!drive || drive->points.empty()) return std::nullopt;
  std::vector<glm::vec3> points = drive->points;
  const glm::vec3 end = points.back();
  if (glm::length(glm::vec3(end.x - to.position.x, 0.f, end.z - to.position.z)) > 0.05f) {
    // The stop stands in another lane: cross over in the last stretch, then stop at it.
    const glm::vec3 back = to.position - content::headingVector(to.heading) * kLaneChange;
    while (points.size() > 1 && glm::dot(points.back() - back, content::headingVector(to.heading)) > 0.f) {
      points.pop_back();
    }
    points.push_back(back);
    points.push_back(to.position);
  }
  return Path(points);
}

float Planner::turnRadiusFor(const BusGeometry& bus) { return std::max(12.f, 1.4f * bus.minTurnRadius()); }

Path Planner::straightLine(glm::vec3 from, glm::vec3 to) { return Path({from, to}); }

}  // namespace autopilot
