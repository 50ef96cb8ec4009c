#pragma once
// The city as data (world.json): districts, the road graph, stops with their children, the
// cities' start places, route path groups, traffic loops, kerbs, buildings and decorations.
// Metres on the ground plane (Y up, +X right, +Z forward); headings in degrees, 0 faces +Z.
// Traffic keeps to the right. Lane 0 is the lane beside the kerb.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/geometry.h"
#include "data/load_result.h"

namespace content {

/// Top of the raised pavement; roads are at y = 0.
inline constexpr float kKerbHeight = 0.15f;
/// Depth of the road boxes below y = 0.
inline constexpr float kRoadThickness = 0.3f;
/// Widest a ground box may be: 100 m from its centre to any side keeps wheel ray casts precise.
inline constexpr float kMaxBoxHalfExtent = 100.f;
/// Three standing passengers wait at each first stop.
inline constexpr int kMinWaitingPlaces = 3;
/// A stop's children 0 to 2 are the places where leaving passengers end up.
inline constexpr int kMinStopChildren = 3;
/// The extra passengers of a boarding appear at the stop's child 0 plus these world offsets.
inline constexpr glm::vec3 kExtraPassengerOffsets[3] = {{0, 0, 0}, {1, 0, 2}, {2, 0, 4}};

enum class Look { Snow, Forest };

struct District {
  std::string name;  ///< one of kDestinations
  glm::vec2 min{0.f}, max{0.f};  ///< corners on X and Z
  Look look = Look::Forest;
  bool contains(glm::vec3 p) const { return p.x >= min.x && p.x <= max.x && p.z >= min.y && p.z <= max.y; }
};

/// Junctions where this many roads or more meet have traffic lights.
inline constexpr std::size_t kSignalledRoads = 4;
/// The paint at each end of a road, metres back from where it meets the junction's crossing
/// area: a crossing for people on foot from kCrossingGap to kCrossingGap + kCrossingWidth, and
/// the stop line (kStopLineWidth wide) whose near side is kStopLineBack back.
inline constexpr float kCrossingGap = 1.f;
inline constexpr float kCrossingWidth = 3.f;
inline constexpr float kStopLineWidth = 0.4f;
inline constexpr float kStopLineBack = kCrossingGap + kCrossingWidth + 1.2f;

struct RoadNode {
  std::string id;
  glm::vec3 position{0.f};
  glm::vec2 junctionHalf{0.f};  ///< half size of the crossing area on X and Z
  std::vector<int> roads;       ///< indices of the roads that meet here
  bool signalled = false;       ///< traffic lights (kSignalledRoads or more roads)
};

/// A two-way road between two nodes, `lanes` lanes in each direction.
struct Road {
  int from = -1;
  int to = -1;
  int lanes = 1;
  float laneWidth = 3.5f;
  float length = 0;               ///< node to node
  glm::vec3 direction{0, 0, 1};   ///< unit, from -> to
  float halfWidth() const { return lanes * laneWidth; }
};

enum class StopTag { Start, Finish, Mid };
/// The scene tag: "Start", "Finish" or "Mid".
std::string_view tagName(StopTag tag);

enum class ChildRole {
  Drop,    ///< a place on the pavement where passengers stand
  Marker,  ///< the green parking box
  Sign,    ///< the stop's sign post
};

/// A child of a stop, in stop space (x to the kerb side, z along the road).
struct StopChild {
  std::string name;
  ChildRole role = ChildRole::Drop;
  glm::vec3 position{0.f};
  glm::vec3 size{0.f};  ///< markers only
  float heading = 0;    ///< relative to the stop
};

/// A "Mid" stop's walk for passengers leaving there: they appear at element 2 (the bus door
/// when the bus stands at the stop) and walk down to element 0, then to a drop place.
inline constexpr int kMinMidStopWaypoints = 3;

struct StopLayout {
  std::string name;
  Box trigger;                        ///< stop space
  std::vector<StopChild> children;    ///< in child order
  std::vector<glm::vec3> wayPoints;   ///< stop space; trigger volumes tagged "wayPoint"
  glm::vec3 wayPointSize{1, 2, 1};
  /// Index of the parking marker, or -1.
  int markerIndex() const;
};

struct Stop {
  std::string id;
  StopTag tag = StopTag::Mid;
  int layout = -1;
  int road = -1;
  bool reversed = false;  ///< travel runs road.to -> road.from
  float distance = 0;     ///< metres along the travel direction from its first node
  int lane = 0;
  /// Where the bus stands: the lane centre at road level, heading along the lane. This is the
  /// stop's reference point for the parking check.
  Place place;
};

/// A starting city's places, in the level controller's per-city lists.
struct CityPlaces {
  std::string name;
  int pessengerPickPoint = -1;  ///< stop index of the city's first ("Start") stop
  Place busStartSpwan;
  Place driverSpwan;            ///< the driver walks straight ahead from here to the bus door
  Place pessengersSpwan;        ///< where the waiting passenger group stands
};

/// The road nodes a route drives through, from its first stop's road to its final stop's.
struct RoutePath {
  std::string id;
  std::vector<int> nodes;
};

struct TrafficVehicle {
  std::string kind;   ///< "car", "taxi", "van" or "truck"
  float offset = 0;   ///< metres along the loop from its first node where it starts
  float speed = 0;    ///< metres per second
};

/// A closed drive round the listed nodes (the last joins the first) in one lane.
struct TrafficLoop {
  std::string id;
  std::vector<int> nodes;
  int lane = 0;
  std::vector<TrafficVehicle> vehicles;
};

struct Tree {
  glm::vec3 position{0.f};
  std::string kind;  ///< "pine", "broadleaf" or "snowpine"
  float height = 0;
};

struct World {
  std::vector<District> districts;
  std::vector<RoadNode> nodes;
  std::vector<Road> roads;
  std::vector<StopLayout> stopLayouts;
  std::vector<Stop> stops;
  std::vector<Place> waitingPlaces;  ///< passenger group space: children 0..2 of the group
  std::vector<CityPlaces> cities;    ///< the four starting cities, in catalogue order
  std::vector<RoutePath> routePaths;
  std::vector<TrafficLoop> traffic;
  std::vector<Box> kerbs;            ///< raised pavement and dropped corners
  std::vector<Box> buildings;
  std::vector<Box> barriers;         ///< the walls round the map
  std::vector<Tree> trees;
  std::vector<Place> lamps;

  /// Indices by id, or -1.
  int nodeIndex(std::string_view id) const;
  int stopIndex(std::string_view id) const;
  int routePathIndex(std::string_view id) const;
  /// The road joining two nodes, or -1.
  int roadBetween(int a, int b) const;
  /// First district holding the point, or nullptr.
  const District* districtAt(glm::vec3 p) const;

  const StopLayout& layoutOf(const Stop& stop) const { return stopLayouts[static_cast<std::size_t>(stop.layout)]; }
  /// A child's world position and heading.
  Place stopChildPlace(const Stop& stop, std::size_t child) const;
  /// A point given in the stop's space (x to the kerb side, z along the road) in world space.
  glm::vec3 atStop(const Stop& stop, glm::vec3 local) const { return toWorld(stop.place, local); }
  /// The stop's trigger volume in world space.
  Box stopTrigger(const Stop& stop) const;

  int firstNode(int road, bool reversed) const;
  int secondNode(int road, bool reversed) const;
  /// Metres from a node's centre to where the road's own surface starts (past the junction).
  float setback(int road, int node) const;
  /// Lane centre `along` metres from the first node of the travel direction, at road level.
  glm::vec3 lanePoint(int road, bool reversed, float along, int lane) const;
  /// Distance from the road's centre line to the centre of `lane` (clamped to the road's lanes).
  float laneOffset(int road, int lane) const;

  /// Carriageway of a road, node to node, and the crossing area of a junction.
  Rect roadRect(int road) const;
  Rect junctionRect(int node) const;
  /// True when the point (grown by `margin`) touches a carriageway or a junction.
  bool onRoad(glm::vec3 p, float margin = 0) const;
  /// Index of the building whose footprint holds the point, or -1.
  int buildingAt(glm::vec3 p) const;

  /// The road surface as boxes of at most kMaxBoxHalfExtent: one per junction and each road cut
  /// between its junctions. Tops at y = 0.
  std::vector<Box> roadTiles() const;
};

LoadResult<World> parseWorld(std::string_view text, std::string_view source);
/// Every fault parseWorld would refuse the text for, one message each: every faulty entry of a
/// list, and the first fault of anything else. A faulty district, node, road, stop layout or stop
/// ends the read after its list, since the lists after it depend on them. Empty when sound.
std::vector<std::string> worldProblems(std::string_view text, std::string_view source);
LoadResult<World> loadWorld(const std::filesystem::path& path);

}  // namespace content
