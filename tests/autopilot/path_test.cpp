// The drive line: resampling, projection and the speed it allows.
#include <gtest/gtest.h>

#include "autopilot/path.h"

namespace autopilot {
namespace {

// An L: 100 m north, then a quarter circle of 12 m to the east, then 100 m east.
Path lPath() {
  std::vector<glm::vec3> pts{{0, 0, 0}, {0, 0, 100}};
  for (int k = 1; k <= 12; ++k) {
    const float a = 1.5707963f * static_cast<float>(k) / 12.f;
    pts.push_back({12.f - 12.f * std::cos(a), 0.f, 100.f + 12.f * std::sin(a)});
  }
  pts.push_back({112, 0, 112});
  return Path(pts);
}

TEST(Path, ResamplesEvenlyAndKeepsItsLength) {
  const Path p({{0, 0, 0}, {0, 0, 10.5f}, {3, 0, 14.5f}});
  EXPECT_NEAR(p.length(), 15.5f, 1e-3f);
  EXPECT_EQ(p.points().front(), glm::vec3(0, 0, 0));
  EXPECT_EQ(p.points().back(), glm::vec3(3, 0, 14.5f));
  for (std::size_t i = 1; i + 1 < p.points().size(); ++i) {
    EXPECT_LE(glm::length(p.points()[i] - p.points()[i - 1]), 1.001f);
  }
}

TEST(Path, PointsAheadOfTheEndCarryOnStraight) {
  const Path p({{0, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(p.pointAt(15.f).x, 15.f, 1e-4f);
  EXPECT_NEAR(p.pointAt(-3.f).x, 0.f, 1e-4f);
  EXPECT_NEAR(p.directionAt(5.f).x, 1.f, 1e-4f);
}

TEST(Path, ProjectionTellsTheSideAndHowFarAlong) {
  const Path p({{0, 0, 0}, {0, 0, 50}});  // heading north (+Z): right is +X
  struct Case {
    glm::vec3 at;
    float s, lateral;
  } cases[] = {{{2, 0, 10}, 10, 2}, {{-1.5f, 0, 30}, 30, -1.5f}, {{0, 0, -4}, 0, 0}, {{0, 5, 60}, 50, 0}};
  for (const Case& c : cases) {
    const Path::Projection q = p.project(c.at);
    EXPECT_NEAR(q.s, c.s, 1e-3f);
    EXPECT_NEAR(q.lateral, c.lateral, 1e-3f);
  }
  // A window keeps the search to the stretch the bus is on.
  const Path loop({{0, 0, 0}, {0, 0, 20}, {1, 0, 20}, {1, 0, 0}});
  EXPECT_NEAR(loop.project({0.6f, 0, 10}, 0.f, 15.f).s, 10.f, 1e-3f);
  EXPECT_NEAR(loop.project({0.6f, 0, 10}, 21.f, 41.f).s, 31.f, 1e-3f);
}

TEST(Path, SlowsForTheCurveInTimeAndStopsAtTheEnd) {
  Path p = lPath();
  SpeedLimits limits;
  p.setSpeedLimits(limits);
  const float curve = p.speedAt(100.f + 9.f);  // inside the quarter circle
  EXPECT_NEAR(curve, std::sqrt(limits.lateralAccel * 12.f), 0.6f);
  EXPECT_NEAR(p.speedAt(30.f), limits.cruise, 1e-3f);
  // Far enough before the curve to brake down to its speed.
  const float before = 100.f - 6.f - (limits.cruise * limits.cruise - curve * curve) / (2 * limits.decel);
  EXPECT_GT(p.speedAt(before - 5.f), p.speedAt(before + 20.f));
  EXPECT_LE(p.speedAt(99.f), curve + 0.5f);
  EXPECT_NEAR(p.speedAt(p.length() - 0.01f), 0.f, 0.3f);
  EXPECT_EQ(p.speedAt(p.length() + 1.f), 0.f);
}

}  // namespace
}  // namespace autopilot
