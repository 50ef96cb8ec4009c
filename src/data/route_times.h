#pragma once
// How long a route's countdown is: the way along the roads from the first stop through the mid
// stops to the final stop at a newcomer's pace, the boarding and each mid stop, and a margin,
// rounded up to whole minutes (the route list shows hours and minutes).
#include <optional>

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

  float wayMetres = 0.f;  ///< first stop to final stop along the roads
  int midStops = 0;
  /// The countdown, whole minutes in seconds.
  float countdown() const;
};

/// The timing of `route` from city `cityNumber`'s first stop; nullopt when a stop is unknown or
/// the roads do not join them.
std::optional<RouteTiming> routeTiming(const World& world, const Catalogue& catalogue, int cityNumber, int routeNumber);

}  // namespace content
