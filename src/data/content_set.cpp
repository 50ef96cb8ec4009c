/*
 * Loads the three data files in turn and then checks the references between them, stopping at the
 * first problem. CrossChecker signals a fault by throwing Blame, which crossCheck catches and
 * turns into a message naming the file to correct. Routes are checked before the walks of drivers
 * and passengers. Cities in the catalogue and in the world are paired by index, so element c must
 * mean the same city in both.
 */
#include "data/content_set.h"

#include <cmath>

#include "data/json_reader.h"

namespace content {
namespace {

using detail::DataError;
using detail::numberText;

std::string q(std::string_view s) { return "'" + std::string(s) + "'"; }
std::string at(std::string_view list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Thrown with the file it belongs to, so one check can blame either file.
struct Blame {
  // Points at a string in the caller's ContentSources; that object outlives the throw because
  // crossCheck catches it within the same call.
  const std::string* source;
  DataError error;
};

// Holds references only, so the data and the source names must outlive it. crossCheck uses it as a
// temporary within one statement.
class CrossChecker {
 public:
  CrossChecker(const Catalogue& c, const Store& s, const World& w, const ContentSources& src)
      : cat_(c), store_(s), world_(w), src_(src) {}

  void run() {
    for (std::size_t c = 0; c < cat_.cities.size(); ++c) {
      for (std::size_t r = 0; r < cat_.cities[c].cityPath.size(); ++r) checkRoute(c, r);
    }
    for (std::size_t c = 0; c < world_.cities.size(); ++c) {
      checkDriver(c);
      checkWaitingPassengers(c);
    }
  }

 private:
  [[noreturn]] void blameCatalogue(std::string where, std::string what) const {
    throw Blame{&src_.catalogue, {std::move(where), std::move(what)}};
  }
  [[noreturn]] void blameWorld(std::string where, std::string what) const {
    throw Blame{&src_.world, {std::move(where), std::move(what)}};
  }

  // Resolves a stop id to its index in world_.stops and insists on the tag, so callers can index
  // with the result straight away. Both faults are blamed on the catalogue, since it made the
  // reference; role is only wording for the message.
  int stopTagged(const std::string& where, const std::string& id, StopTag tag, const char* role) const {
    const int s = world_.stopIndex(id);
    if (s < 0) blameCatalogue(where, "no stop " + q(id) + " in " + src_.world);
    const Stop& stop = world_.stops[s];
    if (stop.tag != tag) {
      blameCatalogue(where, "stop " + q(id) + " is tagged \"" + std::string(tagName(stop.tag)) + "\"; " + role + " is \"" +
                                std::string(tagName(tag)) + "\"");
    }
    return s;
  }

  // Resolves the final stop and both mid stops first, because the path check further down needs
  // their indices. The final stop must also stand in the district named as the route's
  // destination.
  void checkRoute(std::size_t c, std::size_t r) const {
    const City& city = cat_.cities[c];
    const Route& route = city.cityPath[r];
    const std::string base = at("cities", c) + "." + at("cityPath", r);
    const int finish = stopTagged(base + ".pessengerDropPoint", route.pessengerDropPoint, StopTag::Finish, "a final stop");
    const District* d = world_.districtAt(world_.stops[finish].place.position);
    // A stop outside all districts gives a null pointer, which must be tested before the name is
    // read.
    if (!d || d->name != route.endCityName) {
      blameCatalogue(base + ".pessengerDropPoint", "stop " + q(route.pessengerDropPoint) + " stands in " +
                                                       (d ? d->name : std::string("no district")) +
                                                       ", not in the destination " + route.endCityName);
    }
    const int mid1 = stopTagged(base + ".midStop1", route.midStop1, StopTag::Mid, "a mid stop");
    const int mid2 = stopTagged(base + ".midStop2", route.midStop2, StopTag::Mid, "a mid stop");
    for (std::size_t k = 0; k < route.distanceWaypoints.size(); ++k) {
      if (!world_.onRoad(route.distanceWaypoints[k])) blameCatalogue(base + "." + at("distanceWaypoints", k), "not on a road");
    }

    const std::string groupAt = at("cities", c) + "." + at("pathPointsObject", r);
    const std::string& group = city.pathPointsObject[r];
    // The group id is looked up at the same index r as the route, so the two lists in a city have
    // to stay in step.
    const int p = world_.routePathIndex(group);
    if (p < 0) blameCatalogue(groupAt, "no route path " + q(group) + " in " + src_.world);
    const RoutePath& path = world_.routePaths[p];
    const int first = world_.cities[c].pessengerPickPoint;
    // The group's drive begins on the first stop's road and passes each stop, in order, in
    // the direction the stop faces, ending on the final stop's road.
    const struct {
      int stop;
      const char* role;
    } order[] = {{first, "the first stop"}, {mid1, "midStop1"}, {mid2, "midStop2"}, {finish, "the final stop"}};
    // The search moves forward only. Each stop is looked for from the pair where the last one was
    // found, which lets two stops share a road but not come in the wrong order.
    std::size_t cursor = 0;  // node pair holding the stop passed last
    float passed = -1;       // how far along that pair it stands
    for (const auto& [stop, role] : order) {
      const Stop& s = world_.stops[stop];
      // Taking the nodes in the stop's own direction means that a path driving the same road the
      // other way does not match.
      const int a = world_.firstNode(s.road, s.reversed), b = world_.secondNode(s.road, s.reversed);
      std::optional<std::size_t> found;
      for (std::size_t k = cursor; k + 1 < path.nodes.size() && !found; ++k) {
        // Distance matters only while still on the pair of the previous stop. With nodes 5, 8, 9
        // and stops on 5-8 at 10 and 30, both match k = 0; a stop on 8-9 then matches k = 1 at any
        // distance. If the second stop stood at 5 instead, 5 >= 10 fails and the search moves on.
        if (path.nodes[k] == a && path.nodes[k + 1] == b && (k > cursor || s.distance >= passed)) found = k;
      }
      // The first stop must lie on the path's very first node pair, so a path with a lead-in
      // before it is refused.
      if (!found || (stop == first && *found != 0)) {
        blameCatalogue(groupAt, "route path " + q(group) + " does not drive past " + role + " " + q(s.id) +
                                    (stop == first ? " at its start" : " in order"));
      }
      cursor = *found;
      passed = s.distance;
    }
    // The pair at cursor uses nodes cursor and cursor + 1, so it is the last pair when cursor + 2
    // equals the node count: with 4 nodes the final stop must be found at k = 2.
    if (cursor + 2 != path.nodes.size()) blameCatalogue(groupAt, "route path " + q(group) + " goes on past the final stop");
  }

  // Trunks and posts as small squares, buildings and walls as they stand.
  std::optional<std::string> obstacleOn(glm::vec3 from, glm::vec3 to) const {
    // Works on the ground plane, so heights play no part. The result is the first hit in the order
    // buildings, barriers, trees, lamps, which need not be the one nearest to the walker.
    const glm::vec2 a = ground(from), b = ground(to);
    for (std::size_t i = 0; i < world_.buildings.size(); ++i) {
      if (segmentHits(footprint(world_.buildings[i]), a, b)) return at("buildings", i);
    }
    for (std::size_t i = 0; i < world_.barriers.size(); ++i) {
      if (segmentHits(footprint(world_.barriers[i]), a, b)) return at("barriers", i);
    }
    // Half sizes, so a post blocks a square 0.8 m wide, aligned with the world axes.
    const auto post = [](glm::vec3 p) { return Rect{ground(p), {0.4f, 0.4f}, 0.f}; };
    for (std::size_t i = 0; i < world_.trees.size(); ++i) {
      if (segmentHits(post(world_.trees[i].position), a, b)) return at("trees", i);
    }
    for (std::size_t i = 0; i < world_.lamps.size(); ++i) {
      if (segmentHits(post(world_.lamps[i].position), a, b)) return at("lamps", i);
    }
    return std::nullopt;
  }

  std::string busName(std::size_t b) const { return "bus " + std::to_string(b) + " (" + q(store_.buses[b].name) + ")"; }

  // The driver's walk has no steering: straight ahead from the start place into the volume.
  void checkDriver(std::size_t c) const {
    const CityPlaces& city = world_.cities[c];
    const std::string where = at("cities", c) + ".driverSpwan";
    const glm::vec3 start = city.driverSpwan.position;
    // The walk is a straight segment of kMaxWalk metres along the start heading, and it has to
    // meet the driver volume of all the store's buses, since any of them may be parked at the
    // start place.
    const glm::vec3 reach = start + headingVector(city.driverSpwan.heading) * kMaxWalk;
    for (std::size_t b = 0; b < store_.buses.size(); ++b) {
      const BusLayout& l = store_.buses[b].layout;
      const glm::vec3 centre = toWorld(city.busStartSpwan, l.driverPoint);
      // Rect takes half sizes, hence the division by two; the volume turns with the parked bus.
      const Rect volume{ground(centre), {l.driverPointSize.x / 2, l.driverPointSize.z / 2}, city.busStartSpwan.heading};
      if (!segmentHits(volume, ground(start), ground(reach))) {
        blameWorld(where, "walking ahead " + numberText(kMaxWalk) + " m from here the driver misses the DriverPoint of " +
                              busName(b));
      }
      // The line tested here ends at the volume's centre, so an obstacle beyond the bus does not
      // count.
      if (const auto what = obstacleOn(start, centre)) blameWorld(where, *what + " stands between the driver and " + busName(b));
    }
  }

  // Places each bus at the stop in turn and measures from the walker to its door, which is the
  // layout's first way point. The distance ignores height and may be exactly kMaxWalk; the
  // straight line to the door must also be free of obstacles.
  void checkWalkToBus(const std::string& where, const std::string& who, glm::vec3 from, const Stop& stop) const {
    for (std::size_t b = 0; b < store_.buses.size(); ++b) {
      const glm::vec3 door = toWorld(stop.place, store_.buses[b].layout.wayPoints[0]);
      const float d = glm::length(ground(door) - ground(from));
      if (d > kMaxWalk) {
        blameWorld(where, who + " is " + numberText(std::round(d)) + " m from the door of " + busName(b) + " at stop " +
                              q(stop.id) + "; at most " + numberText(kMaxWalk) + " m");
      }
      if (const auto what = obstacleOn(from, door)) {
        blameWorld(where, *what + " stands between " + who + " and the door of " + busName(b));
      }
    }
  }

  void checkWaitingPassengers(std::size_t c) const {
    const CityPlaces& city = world_.cities[c];
    const Stop& stop = world_.stops[city.pessengerPickPoint];
    // Only the first three waiting places are checked, and fewer than three is accepted.
    for (std::size_t k = 0; k < world_.waitingPlaces.size() && k < 3; ++k) {
      checkWalkToBus(at("cities", c) + ".pessengersSpwan", "waiting place " + std::to_string(k),
                     toWorld(city.pessengersSpwan, world_.waitingPlaces[k].position), stop);
    }
    // The extra passengers start from the stop's child place 0. Their offsets are added along the
    // world axes, unlike the waiting places above, which turn with the city's spawn place.
    const glm::vec3 side = world_.stopChildPlace(stop, 0).position;
    for (std::size_t k = 0; k < 3; ++k) {
      checkWalkToBus(at("stops", static_cast<std::size_t>(city.pessengerPickPoint)), "extra passenger " + std::to_string(k),
                     side + kExtraPassengerOffsets[k], stop);
    }
  }

  const Catalogue& cat_;
  const Store& store_;
  const World& world_;
  const ContentSources& src_;
};

}  // namespace

// Returns nothing when the files agree, otherwise the message for the first fault only. Exceptions
// other than Blame pass through to the caller.
std::optional<std::string> crossCheck(const Catalogue& catalogue, const Store& store, const World& world,
                                      const ContentSources& sources) {
  try {
    CrossChecker(catalogue, store, world, sources).run();
  } catch (const Blame& b) {
    return detail::formatError(*b.source, b.error);
  }
  return std::nullopt;
}

LoadResult<Content> loadContent(const std::filesystem::path& assetsDir, const WalkLimits& walk) {
  // Full paths serve as the source names, so messages show which folder the faulty file was read
  // from.
  const ContentSources sources{(assetsDir / kCatalogueFile).string(), (assetsDir / kStoreFile).string(),
                               (assetsDir / kWorldFile).string()};
  auto catalogue = loadCatalogue(sources.catalogue);
  if (!catalogue) return LoadResult<Content>::failure(catalogue.error());
  auto store = loadStore(sources.store, walk);
  if (!store) return LoadResult<Content>::failure(store.error());
  auto world = loadWorld(sources.world);
  if (!world) return LoadResult<Content>::failure(world.error());
  // The cross-check reads all three results, so it has to come before they are moved into the
  // Content below.
  if (auto problem = crossCheck(*catalogue, *store, *world, sources)) return LoadResult<Content>::failure(*problem);
  return Content{std::move(catalogue).value(), std::move(store).value(), std::move(world).value()};
}

}  // namespace content
