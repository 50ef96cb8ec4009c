/*
 * Turns the parsed JSON into a Catalogue, checking as it copies, so the first bad value ends the
 * read with an exception that carries its path. readCatalogue walks the cities and calls readRoute
 * for their routes; parseCatalogue and loadCatalogue wrap that for text and for a file. Later
 * lookups go through city() and route(), which take numbers counted from 1.
 */
#include "data/catalogue.h"

#include <set>

#include "data/json_reader.h"

namespace content {
namespace {

using detail::Value;

constexpr double kMaxSeconds = 86400;      // a day: any longer and the countdown is a typo
constexpr std::int64_t kMaxFare = 1000000;  // keeps a lifetime of fares inside the saved 32-bit cash
constexpr std::int64_t kMaxKm = 10000;

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string nameList(const auto& names) {
  std::string out;
  for (const auto n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// expectObject refuses unknown keys and each v[...] refuses a missing one, so a misspelt key
// cannot slip through. Where a check comes after the read, the Value is kept in a variable so that
// its fail() names that field.
Route readRoute(const Value& v) {
  v.expectObject({"endCityName", "pathSprite", "gameTime", "gameShowTime", "pathDistane", "cash",
                  "pessengerDropPoint", "midStop1", "midStop2", "distanceWaypoints"});
  Route r;
  const Value end = v["endCityName"];
  r.endCityName = end.text();
  if (destinationIndex(r.endCityName) < 0) {
    end.fail(inQuotes(r.endCityName) + " is not one of " + nameList(kDestinations));
  }
  r.pathSprite = v["pathSprite"].text();
  r.gameTime = v["gameTime"].positive(kMaxSeconds);
  r.gameShowTime = v["gameShowTime"].positive(kMaxSeconds);
  r.pathDistane = v["pathDistane"].integer(1, kMaxKm);
  r.cash = v["cash"].integer(1, kMaxFare);
  r.pessengerDropPoint = v["pessengerDropPoint"].text();
  r.midStop1 = v["midStop1"].text();
  const Value mid2 = v["midStop2"];
  r.midStop2 = mid2.text();
  if (r.midStop2 == r.midStop1) mid2.fail("the same stop as midStop1; a route has two different mid stops");
  // The key must be present, but the list may be empty; a ninth point is refused.
  for (const Value& p : v["distanceWaypoints"].items(0, kMaxDistanceWaypoints, "points")) {
    r.distanceWaypoints.push_back(p.vec3(kMapHalfExtent));
  }
  return r;
}

Catalogue readCatalogue(const Value& doc) {
  doc.expectObject({"cities"});
  Catalogue cat;
  // Shared by all cities, so a path group used in Madrid cannot turn up again in Rome.
  std::set<std::string> groups;
  // The exact count keeps kStartingCities[c] in range in the loop below.
  const auto cities = doc["cities"].exactly(kStartingCities.size(), "cities");
  for (std::size_t c = 0; c < cities.size(); ++c) {
    const Value& v = cities[c];
    v.expectObject({"startingCityName", "cityPath", "pathPointsObject"});
    City city;
    const Value name = v["startingCityName"];
    city.startingCityName = name.text();
    if (city.startingCityName != kStartingCities[c]) {
      name.fail(inQuotes(city.startingCityName) + " where " + inQuotes(kStartingCities[c]) +
                " belongs (the cities are " + nameList(kStartingCities) + ", in that order)");
    }
    for (const Value& r : v["cityPath"].exactly(kRoutesPerCity, "routes")) city.cityPath.push_back(readRoute(r));
    for (const Value& g : v["pathPointsObject"].exactly(kRoutesPerCity, "path groups")) {
      city.pathPointsObject.push_back(g.text());
      // insert() reports false in its second member when the name was already in the set.
      if (!groups.insert(city.pathPointsObject.back()).second) {
        g.fail("path group '" + city.pathPointsObject.back() + "' already belongs to another route");
      }
    }
    cat.cities.push_back(std::move(city));
  }
  return cat;
}

}  // namespace

// The comparison is exact, including case: "Rome" gives 3, "rome" gives -1.
int destinationIndex(std::string_view name) {
  for (std::size_t i = 0; i < kDestinations.size(); ++i) {
    if (kDestinations[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const City& Catalogue::city(int cityNumber) const {
  // Checked before the subtraction: 1 becomes element 0, while 0 or 5 fails here. A default-built
  // Catalogue has no cities, so any number fails.
  ENG_CHECK(cityNumber >= 1 && cityNumber <= static_cast<int>(cities.size()), "city number out of range");
  return cities[static_cast<std::size_t>(cityNumber - 1)];
}

const Route& Catalogue::route(int cityNumber, int routeNumber) const {
  const City& c = city(cityNumber);
  ENG_CHECK(routeNumber >= 1 && routeNumber <= static_cast<int>(c.cityPath.size()), "route number out of range");
  return c.cityPath[static_cast<std::size_t>(routeNumber - 1)];
}

LoadResult<Catalogue> parseCatalogue(std::string_view text, std::string_view source) {
  return detail::readDocument<LoadResult<Catalogue>>(text, source, readCatalogue);
}

LoadResult<Catalogue> loadCatalogue(const std::filesystem::path& path) {
  return detail::readFileWith<LoadResult<Catalogue>>(path, parseCatalogue);
}

}  // namespace content
