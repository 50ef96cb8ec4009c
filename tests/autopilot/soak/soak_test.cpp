// Trip after trip on the real scenes without a restart of the game, as an attract mode or a long
// evening of play goes: nothing may pile up. After each trip the resident memory is taken; a
// little way into each trip, what lives in the scene and the engine is counted, and a little
// later no delayed call of a trip that is over may still be waiting.
//
// CITYBUS_SOAK_TRIPS sets the number of trips: 12 by default (the test command's short run),
// 100 for the full soak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "autopilot/runner.h"
#include "hud/mini_map_controller.h"
#include "platform/physics/physics_world.h"
#include "process_memory.h"
#include "real_game.h"

namespace autopilot_test {
namespace {

int soakTrips() {
  const char* env = std::getenv("CITYBUS_SOAK_TRIPS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 12;
}

// What could pile up from trip to trip, counted at the same point of each trip.
struct Census {
  std::size_t objects = 0;  // scene objects other than map icons
  std::size_t mapIcons = 0;
  std::size_t bodies = 0;
  std::size_t colliders = 0;
  std::size_t delayedCalls = 0;
  std::size_t sequences = 0;
};

Census census(eng::Engine& engine) {
  Census c;
  // A stop puts its icon on the map when it is first shown, once for the whole scene: the icons
  // grow up to one per stop and are counted on their own.
  c.mapIcons = game::MiniMapController::mapObjects().size();
  c.objects = engine.scene().objects().size() - c.mapIcons;
  const auto& physics = engine.service<eng::PhysicsWorld>();
  c.bodies = physics.bodyCount();
  c.colliders = physics.colliderCount();
  c.delayedCalls = engine.delayedCalls().size();
  c.sequences = engine.sequences().size();
  return c;
}

/// The delayed calls still waiting that were scheduled before `mark` (a count of calls
/// scheduled), as "name (owner, due in N s)".
std::vector<std::string> callsBefore(eng::Engine& engine, std::uint64_t mark) {
  std::vector<std::string> out;
  for (const auto& p : engine.delayedCalls().pending()) {
    if (p.order >= mark) continue;
    char due[32];
    std::snprintf(due, sizeof due, "%.1f", p.due - engine.time().time());
    out.push_back(p.name + " (owner " + std::to_string(p.owner) + ", due in " + due + " s)");
  }
  return out;
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

TEST(Soak, TripAfterTripNothingPilesUp) {
  const int trips = soakTrips();
  // Seconds into a trip at which it is counted: the last trip's walkers, copies and delayed
  // calls are gone, and this trip's boarding has not begun.
  constexpr double kCountAt = 2.0;
  // Seconds into a trip by which every delayed call of the trips before it has run or been
  // cancelled: the last drop-off's walkers have gone (its calls run some seconds past Next).
  constexpr double kOldCallsGoneBy = 10.0;

  RealGame game;
  autopilot::RunOptions o;
  o.autopilot.trips = trips;
  o.autopilot.seed = 2026;
  o.autopilot.unlockRoutes = true;
  std::vector<Census> counted;
  // Per trip: the calls scheduled before it opened that still waited kOldCallsGoneBy into it.
  std::vector<std::vector<std::string>> leftOver;
  std::uint64_t openedMark = 0;  // calls scheduled so far when the trip opened
  std::vector<std::size_t> residentAfter;
  int tripSeen = 0;  // number of the trip last seen open
  double openedAt = 0.0;
  o.afterFrame = [&](eng::Engine& engine, const autopilot::Autopilot& player) {
    const double now = engine.time().time();
    // One trip may end and the next open in the same frame: go by the trip's number.
    if (const autopilot::TripReport* open = player.currentTrip(); open && open->number != tripSeen) {
      tripSeen = open->number;
      openedAt = now;
      openedMark = engine.delayedCalls().scheduledSoFar();
    }
    if (tripSeen > static_cast<int>(counted.size()) && now - openedAt >= kCountAt) counted.push_back(census(engine));
    if (tripSeen > static_cast<int>(leftOver.size()) && now - openedAt >= kOldCallsGoneBy) {
      leftOver.push_back(callsBefore(engine, openedMark));
    }
    if (player.trips().size() > residentAfter.size()) residentAfter.push_back(residentBytes());
  };
  const autopilot::RunResult r = autopilot::runAutopilot(game.engine, game.map(), o, &std::cout);
  std::cout << autopilot::formatSummary(r.trips) << "\n";
  ASSERT_TRUE(r.allCompleted(trips)) << r.stopped;
  ASSERT_EQ(residentAfter.size(), static_cast<std::size_t>(trips));
  ASSERT_EQ(counted.size(), static_cast<std::size_t>(trips));
  ASSERT_EQ(leftOver.size(), static_cast<std::size_t>(trips));

  for (int i = 0; i < trips; ++i) {
    const Census& c = counted[static_cast<std::size_t>(i)];
    std::printf("trip %3d  resident %7.1f MiB  objects %zu  map icons %zu  bodies %zu  colliders %zu  delayed %zu  sequences %zu\n",
                i + 1, mib(residentAfter[static_cast<std::size_t>(i)]), c.objects, c.mapIcons, c.bodies, c.colliders,
                c.delayedCalls, c.sequences);
  }
  std::printf("peak resident %.1f MiB\n", mib(peakResidentBytes()));

  // What a trip leaves waiting in the clock goes with it, whatever the route: how many calls
  // wait at a trip's start moves with the last drop-off (how many walk off, how far), so the
  // rule is on whose they are, not on their number.
  for (int i = 0; i < trips; ++i) {
    SCOPED_TRACE("trip " + std::to_string(i + 1));
    for (const std::string& call : leftOver[static_cast<std::size_t>(i)]) ADD_FAILURE() << "still waiting from an earlier trip: " << call;
  }

  // The first trip begins at the scene's start (the driver's walk); from the second on, every
  // trip begins the same way, after a Next. What the scene holds differs a little from route
  // to route, so each count is held to the most seen over trips 2 to 10.
  Census most;
  for (std::size_t i = 1; i < counted.size() && i < 10; ++i) {
    const Census& c = counted[i];
    most.objects = std::max(most.objects, c.objects);
    most.bodies = std::max(most.bodies, c.bodies);
    most.colliders = std::max(most.colliders, c.colliders);
    most.sequences = std::max(most.sequences, c.sequences);
  }
  for (std::size_t i = 1; i < counted.size(); ++i) {
    SCOPED_TRACE("trip " + std::to_string(i + 1));
    EXPECT_LE(counted[i].objects, most.objects);
    EXPECT_LE(counted[i].bodies, most.bodies);
    EXPECT_LE(counted[i].colliders, most.colliders);
    EXPECT_LE(counted[i].sequences, most.sequences);
    EXPECT_LE(counted[i].mapIcons, game.map().stops.size() + 1);  // every stop and the bus
  }
  // Objects are not only bounded but the same at every trip's start.
  if (counted.size() > 2) {
    EXPECT_EQ(counted.back().objects, counted[1].objects);
  }
  if (trips > 10) {
    const std::size_t tenth = residentAfter[9], last = residentAfter.back();
    EXPECT_LE(static_cast<double>(last), static_cast<double>(tenth) * 1.05)
        << "resident after trip 10: " << mib(tenth) << " MiB, after the last: " << mib(last) << " MiB";
  }
}

}  // namespace
}  // namespace autopilot_test
