#include "data/way_finder.h"

namespace content {

namespace {
// A stop in another lane than the drive's ends with a gentle move across, metres.
constexpr float kLaneChange = 30.f;
}  // namespace

WayFinder::WayFinder(const World& world, float turnRadius) : world_(world), graph_(world), turnRadius_(turnRadius) {}

std::optional<std::vector<glm::vec3>> WayFinder::find(const Place& from, const Place& to) const {
  PathOptions options;
  options.turnRadius = turnRadius_;
  const auto drive = graph_.findPath(from.position, from.heading, to.position, to.heading, options);
  if (!drive || drive->points.empty()) return std::nullopt;
  std::vector<glm::vec3> points = drive->points;
  const glm::vec3 end = points.back();
  if (glm::length(glm::vec3(end.x - to.position.x, 0.f, end.z - to.position.z)) > 0.05f) {
    // The stop stands in another lane: cross over in the last stretch, then stop at it.
    const glm::vec3 ahead = headingVector(to.heading);
    const glm::vec3 back = to.position - ahead * kLaneChange;
    while (points.size() > 1 && glm::dot(points.back() - back, ahead) > 0.f) points.pop_back();
    points.push_back(back);
    points.push_back(to.position);
  }
  return points;
}

}  // namespace content
