/*
 * Checks the timetable of junction lights and the right of way where there are none. No engine
 * runs: each test builds a plan from a list of junctions and asks it about chosen moments, so time
 * is just an argument. Timing is checked by sampling the plan and comparing with its own
 * constants, so the tests still fit if the durations change moderately.
 */
#include <gtest/gtest.h>

#include "data/signal_plan.h"

namespace {

using game::Approach;
using game::Junction;
using game::Light;
using game::SignalPlan;

/// A crossing of four roads (0 north, 1 east, 2 south, 3 west) and a T of three (4 north,
/// 5 south, 6 east), all two lanes each way unless told.
std::vector<Junction> crossAndTee(int teeStemLanes = 2) {
  // An approach holds the road, its direction pointing away from the junction, and its lanes; the
  // last flag says whether the junction has lights.
  Junction cross{0, {0.f, 0.f}, {7.f, 7.f}, {{0, {0, 1}, 2}, {1, {1, 0}, 2}, {2, {0, -1}, 2}, {3, {-1, 0}, 2}}, true};
  Junction tee{1, {300.f, 0.f}, {7.f, 7.f}, {{4, {0, 1}, 2}, {5, {0, -1}, 2}, {6, {1, 0}, teeStemLanes}}, false};
  return {cross, tee};
}

TEST(SignalPlan, OppositeRoadsShareATurnAndOnlyOneTurnIsEverOpen) {
  const SignalPlan plan(crossAndTee());
  ASSERT_EQ(plan.phases(0), 2);
  EXPECT_EQ(plan.phaseOf(0, 0), plan.phaseOf(0, 2));
  EXPECT_EQ(plan.phaseOf(0, 1), plan.phaseOf(0, 3));
  EXPECT_NE(plan.phaseOf(0, 0), plan.phaseOf(0, 1));
  const float cycle = plan.cycle(0);
  EXPECT_FLOAT_EQ(cycle, 2 * (SignalPlan::kGreen + SignalPlan::kAmber + SignalPlan::kAllRed));
  // Over a cycle, sampled finely: never two crossing roads moving, and each road its share.
  float green[4] = {}, amber[4] = {};
  const double step = 0.05;
  for (double t = 0; t < cycle; t += step) {
    int open = 0;
    for (int road = 0; road < 4; ++road) {
      const Light l = plan.light(0, road, t);
      if (l == Light::Green) green[road] += static_cast<float>(step);
      if (l == Light::Amber) amber[road] += static_cast<float>(step);
      // Roads 2 and 3 share the turns of 0 and 1, so one road of each pair is counted; counting
      // all four would give 2 in a proper green.
      if (l != Light::Red && (road == 0 || road == 1)) ++open;
    }
    ASSERT_LE(open, 1) << "at " << t;
  }
  for (int road = 0; road < 4; ++road) {
    SCOPED_TRACE(road);
    EXPECT_NEAR(green[road], SignalPlan::kGreen, 0.1f);
    EXPECT_NEAR(amber[road], SignalPlan::kAmber, 0.1f);
  }
  // A road's red spans the other pair's green and amber plus both all-red gaps.
  EXPECT_FLOAT_EQ(plan.longestRed(0), cycle - SignalPlan::kGreen - SignalPlan::kAmber);
}

TEST(SignalPlan, GreenGoesToAmberThenRedAndTheOtherRoadWaitsForTheAllRed) {
  const SignalPlan plan(crossAndTee());
  // Find the start of road 0's green.
  double start = -1;
  // Looks for the edge into green, so a green already running at 0 is not mistaken for a start.
  // Two cycles are sure to hold a whole one. The start found may be up to 0.01 s late, which the
  // 0.1 s offsets below allow for.
  for (double t = 0; t < plan.cycle(0) * 2; t += 0.01) {
    if (plan.light(0, 0, t) == Light::Green && plan.light(0, 0, t - 0.01) != Light::Green) {
      start = t;
      break;
    }
  }
  ASSERT_GE(start, 0.0);
  struct Case {
    double after;
    Light north, east;
  } cases[] = {
      {0.1, Light::Green, Light::Red},
      {SignalPlan::kGreen - 0.1, Light::Green, Light::Red},
      {SignalPlan::kGreen + 0.1, Light::Amber, Light::Red},
      {SignalPlan::kGreen + SignalPlan::kAmber + 0.1, Light::Red, Light::Red},
      {SignalPlan::kGreen + SignalPlan::kAmber + SignalPlan::kAllRed + 0.1, Light::Red, Light::Green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    EXPECT_EQ(plan.light(0, 0, start + c.after), c.north);
    EXPECT_EQ(plan.light(0, 1, start + c.after), c.east);
  }
}

// Nothing changes before the time said, and something changes right after it: a junction's
// lamps are looked at only then.
TEST(SignalPlan, TheNextChangeOfAnyLightComesWhenSaid) {
  // Road 9 lies 135 degrees from both others, not opposite either, so each road gets its own turn.
  Junction three{2, {0.f, 300.f}, {7.f, 7.f}, {{7, {0, 1}, 2}, {8, {1, 0}, 2}, {9, {-0.7f, -0.7f}, 2}}, true};
  std::vector<Junction> js = crossAndTee();
  js.push_back(three);
  const SignalPlan plan(js);
  ASSERT_EQ(plan.phases(2), 3);
  auto shown = [&](int j, double t) {
    std::vector<Light> out;
    for (int p = 0; p < plan.phases(j); ++p) out.push_back(plan.phaseLight(j, p, t));
    return out;
  };
  for (const int j : {0, 2}) {
    SCOPED_TRACE(j);
    int changes = 0;
    // Starts below zero to cover negative times too, and the uneven step lands at varying points
    // within each light.
    for (double t = -7.3; t < plan.cycle(j) * 2; t += 0.37) {
      const double until = plan.untilAnyChange(j, t);
      ASSERT_GT(until, 0.0);
      ASSERT_LE(until, SignalPlan::kGreen);
      const auto now = shown(j, t);
      // Stops 0.01 s short of the change, and the check after it looks 0.01 s past, so rounding at
      // the edge itself does not matter.
      for (double u = 0.05; u < until - 0.01; u += 0.05) ASSERT_EQ(shown(j, t + u), now) << "at " << t << " + " << u;
      changes += shown(j, t + until + 0.01) != now;
    }
    EXPECT_GT(changes, 20) << "a change comes right after the time said";
  }
  EXPECT_GT(plan.untilAnyChange(1, 5.0), 1e6) << "no lights, no changes";
}

TEST(SignalPlan, WithoutLightsTheWiderOrTheStraightRoadHasTheRightOfWay) {
  {
    const SignalPlan plan(crossAndTee());
    EXPECT_EQ(plan.phases(1), 0);
    // Green here does not mean right of way: road 6 must still give way, so a driver has to ask
    // hasPriority as well.
    EXPECT_EQ(plan.light(1, 6, 5.0), Light::Green);
    EXPECT_TRUE(plan.hasPriority(1, 4));
    EXPECT_TRUE(plan.hasPriority(1, 5));
    EXPECT_FALSE(plan.hasPriority(1, 6));
    EXPECT_TRUE(plan.hasPriority(0, 1)) << "lights decide at a signalled junction";
  }
  {
    // Three lanes against two: width outweighs running straight through, so roads 4 and 5 now give
    // way.
    const SignalPlan plan(crossAndTee(3));  // the stem is the main road
    EXPECT_TRUE(plan.hasPriority(1, 6));
    EXPECT_FALSE(plan.hasPriority(1, 4));
    EXPECT_FALSE(plan.hasPriority(1, 5));
  }
}

TEST(SignalPlan, FindsJunctionsByPlaceAndTheRoadADriverArrivesOn) {
  const SignalPlan plan(crossAndTee());
  EXPECT_EQ(plan.junctionAt({3.f, -6.f}), 0);
  EXPECT_EQ(plan.junctionAt({9.f, 0.f}), -1);
  // The half size of 7 grows by the margin to 9.5, which takes in x = 9.
  EXPECT_EQ(plan.junctionAt({9.f, 0.f}, 2.5f), 0);
  // Takes a junction's id, not a road: road 1 belongs to junction 0, yet the answer is 1.
  EXPECT_EQ(plan.junctionOf(1), 1);
  EXPECT_EQ(plan.junctionOf(7), -1);
  // Heading north, a driver arrives from the south road.
  EXPECT_EQ(plan.arrivalRoad(0, {0.f, 1.f}), 2);
  // Heading west means coming from the east, so the match is the road whose direction is opposite
  // to the heading.
  EXPECT_EQ(plan.arrivalRoad(0, {-1.f, 0.f}), 1);
}

}  // namespace
