#pragma once
// How long a route's countdown is: the way along the roads from the first stop through the mid
// stops to the final stop at a newcomer's pace, the boarding and each mid stop, and a margin,
// the waits at red lights, rounded up to whole minutes (the route list shows hours and minutes).
#include <optional>

#include "data/signal_plan.h"
#include "data/catalogue.h"
#include "data/world.h"

namespace content {

struct RouteTiming {
  /// Seconds from the route's choice to the passengers seated and the driving controls back.
  static constexpr float kBoarding = 21.f;
  /// Seconds a mid stop takes: pulling in, the passengers leaving, the panel.
  static constexpr float kMidStop = 30.f;
  /// Metres per second a first-time driver keeps up over a whole route, corners and junctions
  /// included (about 20 km/h).
  static constexpr float kPace = 5.5f;
  /// Seconds kept in hand for the last parking and a wrong turn.
  static constexpr float kMargin = 30.f;

  /// Seconds a careful driver may stand at each junction with lights on the way: the longest
  /// red of a crossing of two roads, so waiting at every red still arrives in time.
  static constexpr float kRedWait =
      2.f * (game::SignalPlan::kGreen + game::SignalPlan::kAmber + game::SignalPlan::kAllRed) - game::SignalPlan::kGreen -
      game::SignalPlan::kAmber;

  float wayMetres = 0.f;  ///< first stop to final stop along the roads
  int midStops = 0;
  int signalledJunctions = 0;  ///< junctions with lights crossed on the way, each time it crosses one
  /// The countdown, whole minutes in seconds.
  float countdown() const;
};

/// The timing of `route` from city `cityNumber`'s first stop; nullopt when a stop is unknown or
/// the roads do not join them.
std::optional<RouteTiming> routeTiming(const World& world, const Catalogue& catalogue, int cityNumber, int routeNumber);

}  // namespace content
