#pragma once
// The route catalogue as data: four starting cities, four routes each (catalogue.json).
// Field names are the level controller's; scene objects are referred to by their ids in
// world.json (stops, route path groups) and are turned into objects by the scene builder.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "data/load_result.h"

namespace content {

/// The starting cities in catalogue order; city number c is element c - 1. The trip flow's
/// continuation rule compares against these exact spellings.
inline constexpr std::array<std::string_view, 4> kStartingCities = {"Madrid", "Berlin", "Vienna", "Rome"};
/// Every name a route may end in: the four cities and "London", a destination only.
inline constexpr std::array<std::string_view, 5> kDestinations = {"Madrid", "Berlin", "Vienna", "Rome", "London"};
inline constexpr int kRoutesPerCity = 4;
inline constexpr int kMaxDistanceWaypoints = 8;
/// Everything in the world lies within this many metres of the origin on X and Z.
inline constexpr double kMapHalfExtent = 1500.0;

/// One route of a city.
struct Route {
  std::string endCityName;                    ///< one of kDestinations
  std::string pathSprite;                     ///< name of the sprite picturing the route on the map
  float gameTime = 0;                         ///< countdown length, seconds of game time
  float gameShowTime = 0;                     ///< trip time shown in the route list, seconds
  std::int32_t pathDistane = 0;               ///< route length shown to the player, kilometres
  std::int32_t cash = 0;                      ///< fare; the job fee is cash / 3
  std::string pessengerDropPoint;             ///< world stop id of the final ("Finish") stop
  std::string midStop1;                       ///< world stop id of the first "Mid" stop
  std::string midStop2;                       ///< world stop id of the second "Mid" stop
  std::vector<glm::vec3> distanceWaypoints;   ///< at most 8 points along the route, world metres
};

/// One starting city.
struct City {
  std::string startingCityName;
  std::vector<Route> cityPath;                ///< route r is element r - 1; always 4
  std::vector<std::string> pathPointsObject;  ///< world route path ids, one per route
};

struct Catalogue {
  std::vector<City> cities;  ///< always the four of kStartingCities, in that order

  /// By the saved numbers: city 1..4, route 1..4. Out-of-range numbers are a programming error.
  const City& city(int cityNumber) const;
  const Route& route(int cityNumber, int routeNumber) const;
};

/// Validates everything the game relies on; `source` names the file in the message.
LoadResult<Catalogue> parseCatalogue(std::string_view text, std::string_view source);
LoadResult<Catalogue> loadCatalogue(const std::filesystem::path& path);

/// Index of `name` in kDestinations, or -1.
int destinationIndex(std::string_view name);

}  // namespace content
