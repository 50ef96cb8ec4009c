/*
 * Reads the text of the store file into a Store and turns down data the trip could not work with.
 * parseStore hands the parsed document to readStore, which goes down through readBus to the
 * vehicle and the layout; loadStore gets the text from a file and then takes the same path. The
 * walk limits travel by reference down to readLayout, the one place that uses them. The checks
 * lean on order: list lengths are settled before entries are indexed, and a bus's size is read
 * before the places measured against it.
 */
#include "data/store.h"

#include <cmath>
#include <cstdio>

#include "data/json_reader.h"

namespace content {
namespace {

using detail::Value;

// Also below 2^24 (16777216), so a whole price keeps its exact value in StoreEntry's float.
constexpr std::int64_t kMaxPrice = 10000000;  // far below the saved 32-bit cash limit
constexpr std::size_t kMaxBuses = 16;

StoreEntry readEntry(const Value& v) {
  v.expectObject({"_Name", "_Price", "speed", "breaking", "handling"});
  StoreEntry e;
  e.name = v["_Name"].text();
  e.price = v["_Price"].number(0, kMaxPrice);
  e.speed = v["speed"].number(0, 1);
  e.breaking = v["breaking"].number(0, 1);
  e.handling = v["handling"].number(0, 1);
  return e;
}

VehicleSettings readVehicle(const Value& v) {
  v.expectObject({"topSpeedKmh", "engineForceN", "brakeForceN", "steeringAngleDeg", "massKg"});
  VehicleSettings s;
  s.topSpeedKmh = v["topSpeedKmh"].number(10, 200);
  s.engineForceN = v["engineForceN"].positive(200000);
  s.brakeForceN = v["brakeForceN"].positive(500000);
  s.steeringAngleDeg = v["steeringAngleDeg"].number(5, 60);
  s.massKg = v["massKg"].number(1000, 40000);
  return s;
}

// The body is centred on X and Z but rises from the ground, so y runs from 0 to the full height. A
// point exactly on a wall counts as inside: at a width of 2.5 m, x may be -1.25 to 1.25.
bool insideBody(const BusLayout& l, glm::vec3 p) {
  return std::fabs(p.x) <= l.size.x / 2 && std::fabs(p.z) <= l.size.z / 2 && p.y >= 0 && p.y <= l.size.y;
}

BusLayout readLayout(const Value& v, const WalkLimits& walk) {
  v.expectObject({"size", "door", "wayPoints", "wayPointSize", "seats", "driverPoint", "driverPointSize", "driverSeat"});
  BusLayout l;
  const Value size = v["size"];
  l.size = size.size3(25);
  if (l.size.x > 4 || l.size.z < 6 || l.size.z > 20) size.fail("a bus is at most 4 m wide and 6 to 20 m long");
  constexpr double kReach = 20;
  l.door = v["door"].vec3(kReach);
  const auto wayPoints = v["wayPoints"].exactly(kBoardingWaypoints, "waypoints");
  for (const Value& p : wayPoints) l.wayPoints.push_back(p.vec3(kReach));
  // Half the width itself is refused: with a 2.5 m body, x must be greater than 1.25.
  if (l.wayPoints[0].x <= l.size.x / 2) {
    wayPoints[0].fail("must stand outside the bus on its right (kerb) side, where the passengers wait");
  }
  l.wayPointSize = v["wayPointSize"].size3(5);
  // A walker skips a waypoint it reaches too soon after the one before and stands in the
  // doorway. Waypoints 1 and 3 are walked to fast.
  for (std::size_t i = 1; i < l.wayPoints.size(); ++i) {
    const float needed = (i == 1 || i == 3) ? walk.fastGap : walk.walkGap;
    // The distance takes in height as well, so a step up into the doorway counts towards the gap;
    // a gap of exactly `needed` passes.
    if (glm::distance(l.wayPoints[i - 1], l.wayPoints[i]) < needed) {
      char why[120];
      std::snprintf(why, sizeof why, "stands closer than %.2f m to the waypoint before it; the walker would skip it", needed);
      wayPoints[i].fail(why);
    }
  }
  const auto seats = v["seats"].items(kMinSeats, 100, "seats");
  for (const Value& p : seats) {
    l.seats.push_back(p.vec3(kReach));
    if (!insideBody(l, l.seats.back())) p.fail("outside the bus body");
  }
  const Value driverPoint = v["driverPoint"];
  l.driverPoint = driverPoint.vec3(kReach);
  if (l.driverPoint.x <= l.size.x / 2) driverPoint.fail("must stand beside the bus on its right (kerb) side");
  l.driverPointSize = v["driverPointSize"].size3(5);
  const Value seat = v["driverSeat"];
  l.driverSeat = seat.vec3(kReach);
  if (!insideBody(l, l.driverSeat)) seat.fail("outside the bus body");
  return l;
}

BusSpec readBus(const Value& v, const WalkLimits& walk) {
  v.expectObject({"name", "limit", "vehicle", "layout"});
  BusSpec b;
  b.name = v["name"].text();
  b.limit = v["limit"].positive(90);
  b.vehicle = readVehicle(v["vehicle"]);
  b.layout = readLayout(v["layout"], walk);
  return b;
}

Store readStore(const Value& doc, const WalkLimits& walk) {
  doc.expectObject({"routePrices", "store", "buses"});
  Store s;
  const auto prices = doc["routePrices"].exactly(kRoutePositions, "prices");
  for (const Value& p : prices) s.routePrices.push_back(p.integer(0, kMaxPrice));
  if (s.routePrices[0] != 0) prices[0].fail("route 1 is always unlocked, so its price must be 0");

  const auto entries = doc["store"].items(1, kMaxBuses, "buses");
  for (const Value& e : entries) s.store.push_back(readEntry(e));
  if (s.store[0].price != 0) entries[0]["_Price"].fail("bus 0 is owned from the first start, so its price must be 0");

  const Value busList = doc["buses"];
  const auto buses = busList.items(0, kMaxBuses, "buses");
  // Settled before the loop below, which uses one index for both lists. An empty bus list ends
  // here too, as the store holds at least one entry.
  if (buses.size() != s.store.size()) {
    busList.fail(std::to_string(buses.size()) + " buses but the store lists " + std::to_string(s.store.size()) +
                 "; the gameplay bus list and the store match one to one");
  }
  for (std::size_t i = 0; i < buses.size(); ++i) {
    s.buses.push_back(readBus(buses[i], walk));
    // Equal counts alone would let two swapped buses through, and bus n would then be sold under
    // another's record.
    if (s.buses.back().name != s.store[i].name) {
      buses[i]["name"].fail("\"" + s.buses.back().name + "\" but store[" + std::to_string(i) + "] is \"" +
                            s.store[i].name + "\"; the two lists keep the same order");
    }
  }
  return s;
}

}  // namespace

LoadResult<Store> parseStore(std::string_view text, std::string_view source, const WalkLimits& walk) {
  return detail::readDocument<LoadResult<Store>>(text, source, [&walk](const Value& doc) { return readStore(doc, walk); });
}

LoadResult<Store> loadStore(const std::filesystem::path& path, const WalkLimits& walk) {
  return detail::readFileWith<LoadResult<Store>>(
      path, [&walk](std::string_view text, std::string_view source) { return parseStore(text, source, walk); });
}

}  // namespace content
