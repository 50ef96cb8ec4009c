// The shipped data: it loads, and what it holds makes a fair game on a map a bus can drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/content_set.h"
#include "data/road_graph.h"
#include "data/route_times.h"
#include "passengers/walk_limits.h"

namespace content {
namespace {

// Loads the content once for the whole suite, and the tests share it through const accessors, so
// none can change what another sees. The helpers take zero-based city and route numbers.
class RealContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto loaded = loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    // Has to pass before the value is moved out below; on failure it prints the loader's own
    // message.
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Held by a raw pointer that the suite owns, and deleted in TearDownTestSuite after the last
    // test.
    content_ = new Content(std::move(loaded).value());
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }

  static const Catalogue& catalogue() { return content_->catalogue; }
  static const Store& store() { return content_->store; }
  static const World& world() { return content_->world; }

  // Road level: the carriageway or a dropped kerb corner that buses swing across.
  static bool drivable(glm::vec3 p) {
    if (world().onRoad(p)) return true;
    return std::any_of(world().kerbs.begin(), world().kerbs.end(), [&](const Box& k) {
      // The top of a box is its centre plus half its height, and up to 1 cm above the road still
      // counts. A box 0.45 m high centred at y = -0.225 tops out at 0 and passes; one that reaches
      // 0.15 m does not.
      return k.center.y + k.size.y / 2 <= 0.01f && contains(footprint(k), ground(p));
    });
  }

  static void expectDrivable(const DrivePath& path, const std::string& what) {
    for (const glm::vec3 p : path.points) {
      EXPECT_TRUE(drivable(p)) << what << ": (" << p.x << ", " << p.z << ") is off the road";
    }
  }

  /// Drives from a place to a stop, arriving the way the stop faces.
  static DrivePath drive(const Place& from, const Stop& to, const std::string& what) {
    const auto path = RoadGraph(world()).findPath(from, to.place);
    EXPECT_TRUE(path) << what << ": no drive to stop " << to.id;
    // ASSERT works only in functions returning void, so the failure is recorded above and an empty
    // path is returned, which lets the caller go on to its other routes.
    if (!path) return {};
    EXPECT_LT(glm::length(path->points.back() - to.place.position), 0.01f) << what;
    expectDrivable(*path, what);
    return *path;
  }

  // Adds up three legs: first stop to midStop1, on to midStop2, then to the final stop. The way
  // from the bus start is not included. Every call finds and checks the legs again, so failures in
  // drive() also surface in tests that just want a length.
  static float routeLength(int c, int r) {
    const Route& route = catalogue().cities[c].cityPath[r];
    const CityPlaces& city = world().cities[c];
    // The city's first stop is already an index into the stops, while the route names its stops by
    // id and they have to be looked up.
    const int stops[] = {city.pessengerPickPoint, world().stopIndex(route.midStop1), world().stopIndex(route.midStop2),
                         world().stopIndex(route.pessengerDropPoint)};
    float total = 0;
    for (int k = 0; k < 3; ++k) {
      total += drive(world().stops[stops[k]].place, world().stops[stops[k + 1]], city.name + " -> " + route.endCityName).length;
    }
    return total;
  }

  static Content* content_;
};

Content* RealContent::content_ = nullptr;

TEST_F(RealContent, EveryRouteDrivesFromTheBusStartThroughItsStopsInOrder) {
  for (int c = 0; c < 4; ++c) {
    const CityPlaces& city = world().cities[c];
    drive(city.busStartSpwan, world().stops[city.pessengerPickPoint], city.name + ": bus start");
    for (int r = 0; r < 4; ++r) {
      const Route& route = catalogue().cities[c].cityPath[r];
      // The call matters more than the comparison: it checks that all three legs exist and stay on
      // drivable ground.
      EXPECT_GT(routeLength(c, r), 0.f);
      // The path group shown while driving follows the same roads, in its lane.
      const RoutePath& group = world().routePaths[world().routePathIndex(catalogue().cities[c].pathPointsObject[r])];
      const Stop& first = world().stops[city.pessengerPickPoint];
      const Stop& last = world().stops[world().stopIndex(route.pessengerDropPoint)];
      expectDrivable(RoadGraph(world()).alongNodes(group.nodes, first.distance, last.distance), group.id);
    }
  }
}

TEST_F(RealContent, TheNextTripStartsWithADriveFromTheLastFinalStop) {
  // After a trip the next one starts where the bus stands; London hands over to Berlin, or to
  // Madrid when the trip came from Berlin.
  for (int c = 0; c < 4; ++c) {
    for (const Route& route : catalogue().cities[c].cityPath) {
      int next = destinationIndex(route.endCityName);
      // Index 4 is London, which has no routes of its own. A trip from Madrid (c = 0) to London
      // continues at 1, Berlin; one from Berlin (c = 1) continues at 0, Madrid.
      if (next == 4) next = c == 1 ? 0 : 1;
      const Stop& from = world().stops[world().stopIndex(route.pessengerDropPoint)];
      drive(from.place, world().stops[world().cities[next].pessengerPickPoint], route.pessengerDropPoint + " -> next trip");
    }
  }
}

TEST_F(RealContent, CountdownsFollowTheWayAlongTheRoadsAndTheListShowsThem) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const Route& route = catalogue().cities[c].cityPath[r];
      SCOPED_TRACE(catalogue().cities[c].startingCityName + " route " + std::to_string(r + 1) + " to " + route.endCityName);
      // routeTiming counts cities and routes from 1, unlike the loops here.
      const auto timing = routeTiming(world(), catalogue(), c + 1, r + 1);
      ASSERT_TRUE(timing);
      // The way is worked out twice, by routeTiming and by driving the legs, and the two may
      // differ by a metre at most.
      EXPECT_NEAR(timing->wayMetres, routeLength(c, r), 1.f);
      EXPECT_EQ(route.gameTime, timing->countdown()) << "way " << timing->wayMetres << " m";
      // The list shows what the trip gives, to the minute.
      EXPECT_EQ(route.gameShowTime, route.gameTime);
      // The catalogue accepts whole kilometres only, so rounding alone can be off by half a
      // kilometre: 2.4 km shown as 2 is 0.4 away. The small extra term absorbs float error.
      EXPECT_NEAR(route.pathDistane, timing->wayMetres / 1000, 0.5f + 1e-3f);
      // A careful driver at 30 km/h, stopping as long at each stop and standing through the
      // longest red at every junction with lights, still has a minute in hand.
      EXPECT_GT(timing->signalledJunctions, 0);
      // 30 km/h divided by 3.6 is about 8.33 m/s, so 2500 m takes 300 s before the waits are
      // added.
      const float careful = timing->wayMetres / (30.f / 3.6f) + RouteTiming::kBoarding + 2 * RouteTiming::kMidStop +
                            RouteTiming::kRedWait * static_cast<float>(timing->signalledJunctions);
      EXPECT_GE(route.gameTime, careful + 60.f);
    }
  }
}

TEST_F(RealContent, LongerRoutesCostMoreToUnlockAndPayMore) {
  // Unlock prices must rise strictly, whereas length and pay below may stay equal from one route
  // to the next.
  for (std::size_t r = 1; r < store().routePrices.size(); ++r) EXPECT_GT(store().routePrices[r], store().routePrices[r - 1]);
  for (int c = 0; c < 4; ++c) {
    std::set<std::string> destinations;
    for (int r = 0; r < 4; ++r) {
      const Route& route = catalogue().cities[c].cityPath[r];
      destinations.insert(route.endCityName);
      EXPECT_NE(route.endCityName, catalogue().cities[c].startingCityName);
      if (r > 0) {
        EXPECT_GE(routeLength(c, r), routeLength(c, r - 1));
        EXPECT_GE(route.cash, catalogue().cities[c].cityPath[r - 1].cash);
      }
    }
    EXPECT_EQ(destinations.size(), 4u) << "each city's routes go to four different places";
  }
}

TEST_F(RealContent, BusesDifferAndTheirShowroomBarsFollowTheirHandling) {
  ASSERT_GE(store().buses.size(), 3u);
  EXPECT_EQ(store().store[0].price, 0.f);
  const auto& b = store().buses;
  for (std::size_t i = 1; i < b.size(); ++i) {
    EXPECT_GT(store().store[i].price, store().store[i - 1].price);
    for (std::size_t k = 0; k < i; ++k) {
      const VehicleSettings& x = b[i].vehicle;
      const VehicleSettings& y = b[k].vehicle;
      // For each pair all five settings have to differ; a single shared value fails the test.
      EXPECT_TRUE(x.topSpeedKmh != y.topSpeedKmh && x.engineForceN != y.engineForceN && x.brakeForceN != y.brakeForceN &&
                  x.steeringAngleDeg != y.steeringAngleDeg && x.massKg != y.massKg)
          << b[i].name << " drives like " << b[k].name;
      // True when bar and setting rank two buses the same way: bars 0.4 and 0.6 agree with speeds
      // 80 and 90, but not with 90 and 80.
      const auto sameOrder = [](float barA, float barB, float a, float b) { return (barA < barB) == (a < b); };
      const StoreEntry& sx = store().store[i];
      const StoreEntry& sy = store().store[k];
      EXPECT_TRUE(sameOrder(sx.speed, sy.speed, x.topSpeedKmh, y.topSpeedKmh)) << b[i].name;
      // Force divided by mass is the deceleration, so a heavier bus with equal brakes must not
      // show the longer bar.
      EXPECT_TRUE(sameOrder(sx.breaking, sy.breaking, x.brakeForceN / x.massKg, y.brakeForceN / y.massKg)) << b[i].name;
      EXPECT_TRUE(sameOrder(sx.handling, sy.handling, x.steeringAngleDeg, y.steeringAngleDeg)) << b[i].name;
    }
  }
}

TEST_F(RealContent, PassengersLeavingAtAMidStopStepFromTheDoorOntoThePavement) {
  for (const Stop& s : world().stops) {
    if (s.tag != StopTag::Mid) continue;
    const auto& points = world().layoutOf(s).wayPoints;
    // Guards the indexing below, which reads elements 0 to 2.
    ASSERT_GE(points.size(), 3u) << s.id;
    // Any bus in the store may stand at the stop, so the doorway has to fit them all.
    for (const BusSpec& bus : store().buses) {
      // They appear at element 2: the doorway of the bus standing at the stop.
      EXPECT_LT(glm::length(world().atStop(s, points[2]) - world().atStop(s, bus.layout.wayPoints[1])), 1.f) << s.id;
    }
    EXPECT_FALSE(world().onRoad(world().atStop(s, points[0]))) << s.id;
    EXPECT_FALSE(world().onRoad(world().atStop(s, points[1]))) << s.id;
  }
}

// Spacing is an average over the loop: twelve vehicles on 1200 m give exactly 100 m and pass,
// thirteen would not.
TEST_F(RealContent, TrafficFillsTheStreetsAndDrivesOnThem) {
  std::size_t vehicles = 0;
  for (const TrafficLoop& loop : world().traffic) {
    vehicles += loop.vehicles.size();
    const DrivePath path = RoadGraph(world()).loopPath(loop);
    EXPECT_GT(path.length, 500.f) << loop.id;
    // Room between vehicles: a queue behind a stopped one never reaches back round its loop.
    EXPECT_GE(path.length / static_cast<float>(loop.vehicles.size()), 100.f) << loop.id;
    for (const glm::vec3 p : path.points) EXPECT_TRUE(world().onRoad(p)) << loop.id;
  }
  EXPECT_GE(vehicles, 100u);
}

TEST_F(RealContent, TheMapHasBothLooksSceneryAndGroundTilesThatCoverTheDrives) {
  std::set<Look> looks;
  for (const District& d : world().districts) looks.insert(d.look);
  EXPECT_EQ(looks.size(), 2u);
  EXPECT_GE(world().buildings.size(), 100u);
  EXPECT_GE(world().trees.size(), 100u);
  EXPECT_GE(world().lamps.size(), 50u);

  const std::vector<Box> tiles = world().roadTiles();
  for (const Box& t : tiles) {
    // The limit is on the distance from centre to side, hence half the size.
    EXPECT_LE(t.size.x / 2, kMaxBoxHalfExtent);
    EXPECT_LE(t.size.z / 2, kMaxBoxHalfExtent);
    // The upper face has to be level with the roads, which the world loader keeps at y = 0.
    EXPECT_FLOAT_EQ(t.center.y + t.size.y / 2, 0.f);
  }
  // Every stop's bus position sits on a tile.
  for (const Stop& s : world().stops) {
    EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [&](const Box& t) { return contains(footprint(t), ground(s.place.position)); }))
        << s.id;
  }
}

}  // namespace
}  // namespace content
