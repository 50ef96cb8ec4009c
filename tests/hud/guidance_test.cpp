// The guidance's words and its reading of the way: the next-stop line a driver reads at a
// glance, and the turn announced ahead.
#include <gtest/gtest.h>

#include "hud/guidance.h"
#include "data/way_line.h"

namespace game {
namespace {

TEST(Guidance, NextStopLineNamesTheStopTheStopsLeftAndTheWay) {
  const struct {
    Guidance::Goal goal;
    int mid, mids;
    const char* place;
    float metres;
    const char* shown;
  } cases[] = {
      {Guidance::Goal::First, 0, 0, "Madrid", 318.f, "First stop, Madrid \u00b7 320 m"},
      {Guidance::Goal::Mid, 1, 2, "London", 424.f, "Mid stop 1 of 2 \u00b7 420 m"},
      {Guidance::Goal::Mid, 2, 2, "London", 4.4f, "Mid stop 2 of 2 \u00b7 4 m"},
      {Guidance::Goal::Mid, 2, 2, "London", 29.6f, "Mid stop 2 of 2 \u00b7 30 m"},
      {Guidance::Goal::First, 0, 0, "Madrid", 99.4f, "First stop, Madrid \u00b7 99 m"},
      {Guidance::Goal::First, 0, 0, "Madrid", 99.6f, "First stop, Madrid \u00b7 100 m"},
      {Guidance::Goal::Final, 0, 0, "London", 1249.f, "Final stop, London \u00b7 1.2 km"},
      {Guidance::Goal::Final, 0, 0, "", 995.f, "Final stop \u00b7 1.0 km"},
      {Guidance::Goal::None, 0, 0, "London", 100.f, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Guidance::describe(c.goal, c.mid, c.mids, c.place, c.metres), c.shown);
  }
  EXPECT_EQ(Guidance::distanceText(-3.f), "0 m");
}

TEST(WayLine, AnnouncesTheNextTurnWithItsSideAndDistance) {
  // Along +Z for 100 m, then a corner; heading 90 faces +X, so turning towards +X is a right turn.
  const std::vector<glm::vec3> toRight{{0, 0, 0}, {0, 0, 100}, {8, 0, 108}, {100, 0, 108}};
  const std::vector<glm::vec3> toLeft{{0, 0, 0}, {0, 0, 100}, {-8, 0, 108}, {-100, 0, 108}};
  const std::vector<glm::vec3> lane{{0, 0, 0}, {0, 0, 100}, {3.5f, 0, 130}, {3.5f, 0, 200}};  // a move across
  const struct {
    const char* what;
    const std::vector<glm::vec3>& points;
    float from, range;
    Turn::Side side;
  } cases[] = {
      {"right ahead", toRight, 0.f, 300.f, Turn::Side::Right},
      {"left ahead", toLeft, 20.f, 300.f, Turn::Side::Left},
      {"beyond the range", toRight, 0.f, 50.f, Turn::Side::None},
      {"a lane change is no turn", lane, 0.f, 300.f, Turn::Side::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WayLine way(c.points);
    const Turn t = way.nextTurn(c.from, c.range);
    EXPECT_EQ(t.side, c.side);
    if (c.side != Turn::Side::None) { EXPECT_NEAR(t.distance, 104.f - c.from, 8.f); }
  }
}

TEST(WayLine, FindsTheBusOnItOnlyNearWhereItWas) {
  // A way that comes back past its start: the bus is found on the stretch it is driving.
  const WayLine way({{0, 0, 0}, {0, 0, 50}, {10, 0, 50}, {10, 0, 0}});
  EXPECT_NEAR(way.length(), 110.f, 1e-3f);
  const auto early = way.nearest({5.f, 0.f, 20.f}, 0.f, 40.f);
  const auto late = way.nearest({5.f, 0.f, 20.f}, 60.f, 110.f);
  EXPECT_NEAR(early.along, 20.f, 1e-3f);
  EXPECT_NEAR(late.along, 90.f, 1e-3f);
  EXPECT_NEAR(late.distance, 5.f, 1e-3f);
}

}  // namespace
}  // namespace game
