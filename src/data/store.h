#pragma once
// Prices and buses (store.json): route unlock prices, the showroom records, and the gameplay
// bus list with each bus's handling and the places on it that the trip relies on.
// Bus space: origin on the ground under the middle of the body, +X to the right (kerb) side,
// +Y up, +Z ahead; metres.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "data/load_result.h"

namespace content {

/// Unlock prices by route position; route 1 is always unlocked, so its price is 0.
inline constexpr int kRoutePositions = 4;
/// The boarding walk: 0 outside the door, 1 in the doorway, 2 to 4 inside. The stops' fixed
/// walker indices (4 to walk out, 5 waiting in the seat, 7 seated) fit exactly five.
inline constexpr int kBoardingWaypoints = 5;
/// Three waiting passengers and three more that join them at the first stop.
inline constexpr int kMinSeats = 6;

/// One showroom record. Bars are display-only fills, 0 to 1.
struct StoreEntry {
  std::string name;    ///< "_Name"
  float price = 0;     ///< "_Price", cash; rounded half to even when paid
  float speed = 0;
  float breaking = 0;
  float handling = 0;
};

/// Driving behaviour of a bus, read by the vehicle controller.
struct VehicleSettings {
  float topSpeedKmh = 0;
  float engineForceN = 0;      ///< total drive force at the wheels
  float brakeForceN = 0;       ///< total brake force at the wheels
  float steeringAngleDeg = 0;  ///< front wheels at full lock
  float massKg = 0;
};

/// Places on a bus, bus space.
struct BusLayout {
  glm::vec3 size{0};                   ///< body width, height, length
  glm::vec3 door{0};                   ///< the passenger door, on the right side
  std::vector<glm::vec3> wayPoints;    ///< the boarding walk, kBoardingWaypoints trigger volumes
  glm::vec3 wayPointSize{0};           ///< size of each waypoint volume
  std::vector<glm::vec3> seats;        ///< seat order; passengers face ahead
  glm::vec3 driverPoint{0};            ///< "DriverPoint" volume beside the door, on the ground
  glm::vec3 driverPointSize{0};
  glm::vec3 driverSeat{0};             ///< where the seated driver figure sits
};

struct BusSpec {
  std::string name;  ///< equals the store entry at the same index
  float limit = 15;  ///< heading tolerance when parking, degrees
  VehicleSettings vehicle;
  BusLayout layout;
};

/// How far apart the boarding waypoints must stand, metres: a walker counts a waypoint only a
/// while after the one before and skips any it reaches sooner. The passengers' walk sets these
/// (see passengers/walk_limits.h); the loader only checks the bus layouts against them.
struct WalkLimits {
  float walkGap = 0;  ///< before a waypoint walked to at the normal pace (2 and 4)
  float fastGap = 0;  ///< before a waypoint walked to fast (1 and 3)
};

struct Store {
  std::vector<std::int32_t> routePrices;  ///< kRoutePositions entries, the first 0
  std::vector<StoreEntry> store;          ///< showroom order; bus n is store[n] and buses[n]
  std::vector<BusSpec> buses;             ///< same length and order as store
};

LoadResult<Store> parseStore(std::string_view text, std::string_view source, const WalkLimits& walk);
LoadResult<Store> loadStore(const std::filesystem::path& path, const WalkLimits& walk);

}  // namespace content
