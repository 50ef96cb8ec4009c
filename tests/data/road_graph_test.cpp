// Drives through the small grid: streets 300 m apart, two 3.5 m lanes each way, so the kerb
// lane runs 5.25 m right of a street's centre line and the inner lane 1.75 m.
#include "data/road_graph.h"

#include <gtest/gtest.h>

#include "data_fixtures.h"

namespace content {
namespace {

class RoadGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = parseWorld(test::smallWorld().dump(), "small.json");
    ASSERT_TRUE(w.ok()) << w.error();
    world_ = std::move(w).value();
  }
  const Stop& stop(const char* id) const { return world_.stops[world_.stopIndex(id)]; }
  int node(const char* id) const { return world_.nodeIndex(id); }
  std::vector<int> nodes(std::initializer_list<const char*> ids) const {
    std::vector<int> out;
    for (const char* id : ids) out.push_back(node(id));
    return out;
  }
  static bool near(glm::vec3 a, glm::vec3 b, float tol = 0.01f) { return glm::length(a - b) < tol; }
  static bool passesNear(const DrivePath& p, glm::vec3 q) {
    return std::any_of(p.points.begin(), p.points.end(), [&](glm::vec3 x) { return near(x, q); });
  }

  World world_;
};

TEST_F(RoadGraphTest, AlongOneStreetIsAStraightLineInTheKerbLane) {
  const auto p = RoadGraph(world_).findPath({-250, 0, -300}, 90.f, {-100, 0, -300}, 90.f);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_TRUE(near(p->points[0], {-250, 0, -305.25f}));
  EXPECT_TRUE(near(p->points[1], {-100, 0, -305.25f}));
  EXPECT_NEAR(p->length, 150, 1e-3);
  EXPECT_TRUE(p->nodes.empty());
}

TEST_F(RoadGraphTest, ARightTurnSwingsRoundOnATwelveMetreArc) {
  // North up s -> c, right at c, east along c -> e to the mid stop there.
  const auto p = RoadGraph(world_).findPath(stop("mid_a").place, stop("mid_b").place);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->nodes, nodes({"c"}));
  EXPECT_TRUE(near(p->points.front(), {5.25f, 0, -220}));
  EXPECT_TRUE(near(p->points.back(), {150, 0, -5.25f}));
  // The lane lines meet at (5.25, -5.25); the arc leaves the first 12 m before and joins the
  // second 12 m after, round a centre at (17.25, -17.25).
  EXPECT_TRUE(passesNear(*p, {5.25f, 0, -17.25f}));
  EXPECT_TRUE(passesNear(*p, {17.25f, 0, -5.25f}));
  for (const glm::vec3 q : p->points) {
    if (q.z > -17.3f && q.x < 17.3f) {
      EXPECT_NEAR(glm::length(glm::vec2(q.x - 17.25f, q.z + 17.25f)), 12.f, 1e-3f);
    }
  }
  const float chord = 2 * 12 * std::sin(3.14159265f / 24);  // six 15-degree steps
  EXPECT_NEAR(p->length, (220 - 17.25f) + 6 * chord + (150 - 17.25f), 0.01f);
}

TEST_F(RoadGraphTest, AGoalBehindGoesRoundTheBlockRatherThanTurningInTheRoad) {
  const auto p = RoadGraph(world_).findPath({-100, 0, -305.25f}, 90.f, {-200, 0, -305.25f}, 90.f);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->nodes, nodes({"s", "c", "w", "sw"}));
  // 1100 m of centre lines; turning left, the kerb lane runs 5.25 m outside them.
  EXPECT_GT(p->length, 1100.f);
  EXPECT_LT(p->length, 1150.f);
}

TEST_F(RoadGraphTest, TheStartHeadingDecidesWhichWayTheDriveSetsOff) {
  const RoadGraph g(world_);
  const Place& goal = stop("london_end").place;
  const glm::vec3 from{-150, 0, -300};
  const auto east = g.findPath(from, 90.f, goal.position, goal.heading);
  const auto west = g.findPath(from, 270.f, goal.position, goal.heading);
  const auto either = g.findPath(from, std::nullopt, goal.position, goal.heading);
  ASSERT_TRUE(east && west && either);
  EXPECT_TRUE(near(east->points.front(), {-150, 0, -305.25f}));
  EXPECT_TRUE(near(west->points.front(), {-150, 0, -294.75f}));  // the westbound kerb lane
  EXPECT_LT(east->length, 400.f);
  EXPECT_GT(west->length, 1500.f);
  EXPECT_FLOAT_EQ(either->length, east->length);
  // The goal's heading is kept too: arriving at the stop facing north, in its lane.
  EXPECT_TRUE(near(east->points.back(), goal.position));
}

TEST_F(RoadGraphTest, SnappingPrefersAStreetRunningTheWayTheBusFaces) {
  const RoadGraph g(world_);
  const glm::vec3 nearJunction{3, 0, 10};  // 3 m from the north street, 10 m from the east one
  const auto any = g.snap(nearJunction);
  const auto facingEast = g.snap(nearJunction, 90.f);
  const auto facingSouth = g.snap(nearJunction, 180.f);
  ASSERT_TRUE(any && facingEast && facingSouth);
  EXPECT_EQ(any->road, world_.roadBetween(node("c"), node("n")));
  EXPECT_EQ(facingEast->road, world_.roadBetween(node("c"), node("e")));
  EXPECT_FALSE(facingEast->reversed);
  EXPECT_NEAR(facingEast->along, 3, 1e-3);
  EXPECT_NEAR(facingEast->distance, 10, 1e-3);
  EXPECT_EQ(facingSouth->road, any->road);
  EXPECT_TRUE(facingSouth->reversed);
  EXPECT_NEAR(facingSouth->along, 290, 1e-3);
}

TEST_F(RoadGraphTest, ATrafficLoopIsClosedInItsLaneAndOnlyTurnsRight) {
  const TrafficLoop& loop = world_.traffic[0];
  const DrivePath p = RoadGraph(world_).loopPath(loop);
  EXPECT_EQ(p.nodes, nodes({"n", "ne", "e", "c"}));
  // It starts where the turn at its first node, c, ends: 6 m up the inner lane of c -> n.
  EXPECT_TRUE(near(p.points.front(), {1.75f, 0, 7.75f}));
  float total = 0;
  for (std::size_t i = 0; i < p.points.size(); ++i) {
    const glm::vec3 a = p.points[i], b = p.points[(i + 1) % p.points.size()], c = p.points[(i + 2) % p.points.size()];
    total += glm::length(b - a);
    EXPECT_TRUE(world_.onRoad(a));
    EXPECT_LE((b - a).x * (c - b).z - (b - a).z * (c - b).x, 1e-3f) << "a left turn after point " << i;
  }
  EXPECT_NEAR(total, p.length, 1e-2);
  EXPECT_GT(p.length, 4 * (300 - 2 * 7.75f));
  EXPECT_LT(p.length, 4 * 300.f);
}

TEST_F(RoadGraphTest, ARoutePathDrivesFromItsFirstStopToItsFinalStop) {
  const RoutePath& route = world_.routePaths[0];
  const DrivePath p = RoadGraph(world_).alongNodes(route.nodes, stop("madrid_start").distance, stop("london_end").distance);
  EXPECT_TRUE(near(p.points.front(), stop("madrid_start").place.position));
  EXPECT_TRUE(near(p.points.back(), stop("london_end").place.position));
  EXPECT_EQ(p.nodes, nodes({"s"}));
}

}  // namespace
}  // namespace content
