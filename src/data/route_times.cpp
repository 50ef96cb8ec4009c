/*
 * Adds up the drive from a city's pick-up point through the route's mid stops to its drop point
 * and turns the totals into a countdown. routeTiming() finds a way between each pair of stops and
 * adds its metres and signalled crossings; countdown() then works from those sums alone.
 */
#include "data/route_times.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/way_finder.h"

namespace content {

namespace {

/// Times the way enters the crossing area of a junction with lights, looked at every metre.
int signalledCrossings(const World& world, const std::vector<glm::vec3>& way) {
  int count = 0;
  // The junction the last sample lay in, or -1. It carries over between segments, so the point two
  // segments share is not counted twice.
  int inside = -1;
  for (std::size_t k = 1; k < way.size(); ++k) {
    const glm::vec3 a = way[k - 1], b = way[k];
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a))));
    for (int i = 0; i <= steps; ++i) {
      const glm::vec3 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
      int at = -1;
      for (std::size_t n = 0; n < world.nodes.size() && at < 0; ++n) {
        const RoadNode& node = world.nodes[n];
        const glm::vec3 off = glm::abs(p - node.position);
        if (node.signalled && off.x <= node.junctionHalf.x && off.z <= node.junctionHalf.y) at = static_cast<int>(n);
      }
      // Leaving an area and coming back counts again.
      if (at >= 0 && at != inside) ++count;
      inside = at;
    }
  }
  return count;
}

}  // namespace

float RouteTiming::countdown() const {
  // With 1100 m, one mid stop and no lights: 21 + 30 + 200 + 30 = 281 seconds, rounded up to 300.
  const float seconds = kBoarding + kMidStop * static_cast<float>(midStops) + wayMetres / kPace +
                        kRedWait * static_cast<float>(signalledJunctions) + kMargin;
  return 60.f * std::ceil(seconds / 60.f);
}

std::optional<RouteTiming> routeTiming(const World& world, const Catalogue& catalogue, int cityNumber, int routeNumber) {
  // Numbers start at 1, and the same position is used in the catalogue and the world, so both must
  // hold the city.
  if (cityNumber < 1 || cityNumber > static_cast<int>(catalogue.cities.size()) ||
      cityNumber > static_cast<int>(world.cities.size())) {
    return std::nullopt;
  }
  const City& city = catalogue.cities[static_cast<std::size_t>(cityNumber - 1)];
  if (routeNumber < 1 || routeNumber > static_cast<int>(city.cityPath.size())) return std::nullopt;
  const Route& route = city.cityPath[static_cast<std::size_t>(routeNumber - 1)];
  std::vector<int> stops = {world.cities[static_cast<std::size_t>(cityNumber - 1)].pessengerPickPoint};
  RouteTiming timing;
  for (const std::string* id : {&route.midStop1, &route.midStop2}) {
    // An empty id means no stop here and adds no waiting time.
    if (id->empty()) continue;
    stops.push_back(world.stopIndex(*id));
    ++timing.midStops;
  }
  stops.push_back(world.stopIndex(route.pessengerDropPoint));
  const WayFinder ways(world);
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    // One unknown stop voids the whole timing, not just its leg.
    if (stops[i] < 0 || stops[i + 1] < 0) return std::nullopt;
    const auto way = ways.find(world.stops[static_cast<std::size_t>(stops[i])].place,
                               world.stops[static_cast<std::size_t>(stops[i + 1])].place);
    if (!way) return std::nullopt;
    for (std::size_t k = 1; k < way->size(); ++k) timing.wayMetres += glm::length((*way)[k] - (*way)[k - 1]);
    timing.signalledJunctions += signalledCrossings(world, *way);
  }
  return timing;
}

}  // namespace content
