#pragma once
// The route catalogue: four starting cities, each with its routes. Plain records authored with
// the gameplay scene and never changed at run time. City number c (1-4, "CurrentLevel") is
// element c - 1 of the level controller's `cities`; route number r (1-4, "SelectedPath") is
// element r - 1 of that city's `cityPath`.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/handle.h"

namespace eng {
class SceneObject;
}

namespace game {

/// Highest city number and route number the game knows.
inline constexpr int kCityCount = 4;
inline constexpr int kRoutesPerCity = 4;
/// Most distance waypoints a route may hold.
inline constexpr int kMaxDistanceWaypoints = 8;

/// The five names the next-trip rule compares with, exact spellings.
inline constexpr const char* kMadrid = "Madrid";
inline constexpr const char* kBerlin = "Berlin";
inline constexpr const char* kVienna = "Vienna";
inline constexpr const char* kRome = "Rome";
inline constexpr const char* kLondon = "London";

/// One route of a starting city.
struct CityPaths {
  /// Destination name: next station in the route list, destination on the result panels.
  std::string endCityName;
  /// Sprite object picturing the route's path; shown while the route is driven.
  eng::Handle<eng::SceneObject> pathSprite;
  /// Length of the trip countdown, seconds.
  float gameTime = 0.f;
  /// Trip time shown in the route list, seconds (the countdown does not use it).
  float gameShowTime = 0.f;
  /// Route length, kilometres.
  std::int32_t pathDistane = 0;
  /// The route's fare, cash units; the job fee is cash / 3.
  std::int32_t cash = 0;
  /// The route's final stop.
  eng::Handle<eng::SceneObject> pessengerDropPoint;
  /// The route's mid stops; child 0 of each is re-enabled whenever the stop is retired.
  eng::Handle<eng::SceneObject> midStop1;
  eng::Handle<eng::SceneObject> midStop2;
  /// Points along the route, at most kMaxDistanceWaypoints.
  std::vector<eng::Handle<eng::SceneObject>> distanceWaypoints;
};

/// One starting city.
struct City {
  /// The city's name as the player sees it.
  std::string startingCityName;
  /// Route r is element r - 1.
  std::vector<CityPaths> cityPath;
  /// One group of scene objects per route (its path points), element r - 1.
  std::vector<eng::Handle<eng::SceneObject>> pathPointsObject;
};

/// The city of city number `cityNumber` (1-based), or nullptr when there is none.
const City* cityAt(const std::vector<City>& cities, int cityNumber);
/// Route `routeNumber` (1-based) of `city`, or nullptr when there is none.
const CityPaths* routeAt(const City& city, int routeNumber);
/// The path-point group of route `routeNumber` (1-based) of `city`; empty when there is none.
eng::Handle<eng::SceneObject> pathPointsAt(const City& city, int routeNumber);

}  // namespace game
