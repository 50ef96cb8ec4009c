#pragma once
// Ways through the road graph: the shortest drive between two places, as a line of lane
// centres a driver can follow keeping to the right, and the closed lines of the traffic loops.
// Drives never turn round in a junction (only at a dead end), since a bus cannot.
#include <optional>
#include <vector>

#include "data/world.h"

namespace content {

/// Where a point meets the road graph.
struct RoadSnap {
  int road = -1;
  bool reversed = false;  ///< travel runs road.to -> road.from
  float along = 0;        ///< metres from the travel direction's first node
  float distance = 0;     ///< from the point to the road's centre line
};

struct DrivePath {
  std::vector<glm::vec3> points;  ///< lane centres at road level, in driving order
  std::vector<int> nodes;         ///< junctions passed, in order
  float length = 0;               ///< metres along the points (a loop includes its closing side)
};

struct PathOptions {
  int lane = 0;              ///< 0 beside the kerb; clamped to each road's lanes
  float turnRadius = 12.f;   ///< metres; a 12 m bus needs about this much to swing round
};

class RoadGraph {
 public:
  /// Keeps a reference: the world must outlive the graph.
  explicit RoadGraph(const World& world) : world_(world) {}

  /// The nearest road. With a heading, prefers roads running within 60 degrees of it and
  /// picks the travel direction that heading faces.
  std::optional<RoadSnap> snap(glm::vec3 point, std::optional<float> heading = std::nullopt) const;

  /// Shortest drive from one point to another. A heading fixes the direction of travel at that
  /// end (the bus's heading at the start, a stop's heading at the end); without one, either
  /// direction will do. Empty when no drive exists.
  std::optional<DrivePath> findPath(glm::vec3 from, std::optional<float> fromHeading, glm::vec3 to,
                                    std::optional<float> toHeading, PathOptions options = {}) const;
  std::optional<DrivePath> findPath(const Place& from, const Place& to, PathOptions options = {}) const {
    return findPath(from.position, from.heading, to.position, to.heading, options);
  }

  /// The drive along listed nodes (a route path), from `startAlong` metres along its first
  /// road to `endAlong` metres along its last. Consecutive nodes must share a road.
  DrivePath alongNodes(const std::vector<int>& nodes, float startAlong, float endAlong, PathOptions options = {}) const;

  /// The closed drive of a traffic loop in its lane, from its first node (or the end of the turn
  /// there) round to it; the last point joins the first.
  DrivePath loopPath(const TrafficLoop& loop, float turnRadius = 6.f) const;

 private:
  struct Leg {
    int road;
    bool reversed;
  };
  struct End {
    Leg leg;
    float along;
  };

  std::vector<End> ends(glm::vec3 point, std::optional<float> heading) const;
  std::vector<Leg> legsThrough(const std::vector<int>& nodes) const;
  DrivePath build(const std::vector<Leg>& legs, float startAlong, float endAlong, PathOptions options) const;
  /// Points that carry a drive from the end of `in` onto `out` at their shared node, keeping
  /// within [inFrom, length of in] on the first road and [0, outTo] on the second.
  void turn(const Leg& in, const Leg& out, float inFrom, float outTo, PathOptions options,
            std::vector<glm::vec3>& points) const;
  float legLength(const Leg& leg) const;
  glm::vec3 legDirection(const Leg& leg) const;
  int legEnd(const Leg& leg) const { return world_.secondNode(leg.road, leg.reversed); }

  const World& world_;
};

}  // namespace content
