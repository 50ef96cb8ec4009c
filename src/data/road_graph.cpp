/*
 * Finds drives with Dijkstra's search over roads taken in one direction and turns the chosen roads
 * into a line of lane points. snap() ties a place to a road, ends() lists the directions it may be
 * driven in, and findPath() searches between those ends. The roads chosen there, or by
 * legsThrough() from a node list, go to build(), which has turn() shape each junction. loopPath()
 * calls turn() itself, because its line has no ends.
 */
#include "data/road_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace content {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kAlignedCos = 0.5f;     // within 60 degrees counts as running along the heading
constexpr float kMisalignedCost = 20.f; // metres a crossing road must be nearer by to win the snap

// For unit vectors on the ground, the signed sine of the turn from a to b: +X to +Z gives 1, which
// turn() takes as a left turn, and a value near 0 means parallel.
float cross2(glm::vec3 a, glm::vec3 b) { return a.x * b.z - a.z * b.x; }

// Turns `v` about the vertical axis by `angle` radians, counter-clockwise seen from above
// (from +X towards +Z).
glm::vec3 rotated(glm::vec3 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.z * s, v.y, v.x * s + v.z * c};
}

// Drops a point within 1 cm of the last one, so a turn that ends where the next begins adds no
// zero-length step.
void append(std::vector<glm::vec3>& points, glm::vec3 p) {
  if (points.empty() || glm::length(points.back() - p) > 0.01f) points.push_back(p);
}

// Two points have no closing side: a 10 m line counts as 10, not as 20 for going there and back.
float polylineLength(const std::vector<glm::vec3>& points, bool closed) {
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  if (closed && points.size() > 2) total += glm::length(points.front() - points.back());
  return total;
}

}  // namespace

float RoadGraph::legLength(const Leg& leg) const { return world_.roads[leg.road].length; }

glm::vec3 RoadGraph::legDirection(const Leg& leg) const {
  const glm::vec3 d = world_.roads[leg.road].direction;
  return leg.reversed ? -d : d;
}

std::optional<RoadSnap> RoadGraph::snap(glm::vec3 point, std::optional<float> heading) const {
  std::optional<RoadSnap> best;
  float bestScore = kInf;
  for (std::size_t i = 0; i < world_.roads.size(); ++i) {
    const Road& r = world_.roads[i];
    float along = 0;
    const float d = distanceToSegment(ground(point), ground(world_.nodes[r.from].position),
                                      ground(world_.nodes[r.to].position), &along);
    // The snap keeps the true distance; the penalty below goes into the score alone.
    RoadSnap s{static_cast<int>(i), false, along, d};
    float score = d;
    if (heading) {
      const float c = glm::dot(headingVector(*heading), r.direction);
      if (c < 0) {
        s.reversed = true;
        // Metres are counted from the end where travel begins: 30 m along a 100 m road becomes 70
        // when driven in reverse.
        s.along = r.length - along;
      }
      // A crossing road 3 m away scores 23 and loses to an aligned road 10 m away, but wins if the
      // aligned one is 25 m off.
      if (std::fabs(c) < kAlignedCos) score += kMisalignedCost;
    }
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

std::vector<RoadGraph::End> RoadGraph::ends(glm::vec3 point, std::optional<float> heading) const {
  const auto s = snap(point, heading);
  if (!s) return {};
  if (heading) return {End{{s->road, s->reversed}, s->along}};
  const float length = world_.roads[s->road].length;
  // Both ends are the same spot, seen from either direction: on a 100 m road, 30 forwards and 70
  // in reverse.
  return {End{{s->road, false}, s->along}, End{{s->road, true}, length - s->along}};
}

std::optional<DrivePath> RoadGraph::findPath(glm::vec3 from, std::optional<float> fromHeading, glm::vec3 to,
                                             std::optional<float> toHeading, PathOptions options) const {
  const auto starts = ends(from, fromHeading);
  const auto goals = ends(to, toHeading);
  if (starts.empty() || goals.empty()) return std::nullopt;

  // A state is a road driven in one direction, reached at its far node.
  const auto state = [](const Leg& l) { return l.road * 2 + (l.reversed ? 1 : 0); };
  // Two states per road: road 3 driven in reverse is state 7, and 7 / 2 and 7 % 2 give the road
  // and direction back.
  const std::size_t states = world_.roads.size() * 2;
  std::vector<float> cost(states, kInf);
  std::vector<int> parent(states, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;

  float best = kInf;
  int bestPrev = -1;          // state before the goal road, -1 for a drive along one road
  std::size_t bestStart = 0, bestGoal = 0;
  for (std::size_t si = 0; si < starts.size(); ++si) {
    const End& s = starts[si];
    for (std::size_t gi = 0; gi < goals.size(); ++gi) {
      const End& g = goals[gi];
      // A goal ahead on the starting road needs no junction: from 20 m to 50 m costs 30. A goal
      // behind the start fails this test and has to be reached by coming round to the road again.
      if (state(s.leg) == state(g.leg) && g.along >= s.along && g.along - s.along < best) {
        best = g.along - s.along;
        bestPrev = -1;
        bestStart = si;
        bestGoal = gi;
      }
    }
    const int st = state(s.leg);
    // What is left of the starting road: 70 m when starting 30 m along a 100 m road.
    const float c = legLength(s.leg) - s.along;
    if (c < cost[st]) {
      cost[st] = c;
      open.push({c, st});
    }
  }
  while (!open.empty()) {
    const auto [c, st] = open.top();
    open.pop();
    // The queue cannot lower an entry's cost, so a cheaper route pushes a second entry and the
    // older one is skipped here.
    if (c > cost[st]) continue;
    // States come out in growing cost, so from here on none can lead to a shorter drive.
    if (c >= best) break;
    const Leg in{st / 2, st % 2 == 1};
    const int at = legEnd(in);
    const bool deadEnd = world_.nodes[at].roads.size() == 1;
    for (const int r : world_.nodes[at].roads) {
      const Leg out{r, world_.roads[r].from != at};
      if (out.road == in.road && !deadEnd) continue;  // no turning round in a junction
      const int next = state(out);
      for (std::size_t gi = 0; gi < goals.size(); ++gi) {
        // The goal is tested on the way onto its road, since the drive ends part of the way along
        // it. The goal road gets no parent entry for this, so it may also be the starting road met
        // again.
        if (state(goals[gi].leg) == next && c + goals[gi].along < best) {
          best = c + goals[gi].along;
          bestPrev = st;
          bestGoal = gi;
        }
      }
      const float nc = c + legLength(out);
      // Coming back onto a starting road costs at least its full length, never less than the part
      // first counted, so starting states keep parent -1 and the walk back below ends at them.
      if (nc < cost[next]) {
        cost[next] = nc;
        parent[next] = st;
        open.push({nc, next});
      }
    }
  }
  if (best == kInf) return std::nullopt;

  std::vector<Leg> legs;
  float startAlong = 0;
  if (bestPrev < 0) {
    legs.push_back(starts[bestStart].leg);
    startAlong = starts[bestStart].along;
  } else {
    for (int st = bestPrev; st >= 0; st = parent[st]) legs.push_back(Leg{st / 2, st % 2 == 1});
    std::reverse(legs.begin(), legs.end());
    // The starts differ in direction, so the first leg matches the one the drive really used.
    for (const End& s : starts) {
      if (state(s.leg) == state(legs.front())) startAlong = s.along;
    }
    legs.push_back(goals[bestGoal].leg);
  }
  return build(legs, startAlong, goals[bestGoal].along, options);
}

std::vector<RoadGraph::Leg> RoadGraph::legsThrough(const std::vector<int>& nodes) const {
  std::vector<Leg> legs;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const int r = world_.roadBetween(nodes[i], nodes[i + 1]);
    ENG_CHECK(r >= 0, "consecutive nodes of a drive must share a road");
    // Reversed when the road's own first node is not the one being left.
    legs.push_back({r, world_.roads[r].from != nodes[i]});
  }
  return legs;
}

DrivePath RoadGraph::alongNodes(const std::vector<int>& nodes, float startAlong, float endAlong,
                                PathOptions options) const {
  // build() reads the first and last leg, so there must be at least one.
  ENG_CHECK(nodes.size() >= 2, "a drive along nodes needs at least two");
  return build(legsThrough(nodes), startAlong, endAlong, options);
}

DrivePath RoadGraph::build(const std::vector<Leg>& legs, float startAlong, float endAlong, PathOptions options) const {
  DrivePath path;
  append(path.points, world_.lanePoint(legs.front().road, legs.front().reversed, startAlong, options.lane));
  for (std::size_t i = 0; i + 1 < legs.size(); ++i) {
    // Each junction may use the near half of the roads on both sides of it.
    const float inFrom = i == 0 ? startAlong : legLength(legs[i]) / 2;
    // A 40 m road between two junctions gives 20 m to each, so their arcs cannot overlap. The
    // first and last roads are bounded by where the drive starts and ends instead.
    const float outTo = i + 2 == legs.size() ? endAlong : legLength(legs[i + 1]) / 2;
    turn(legs[i], legs[i + 1], inFrom, outTo, options, path.points);
    path.nodes.push_back(legEnd(legs[i]));
  }
  append(path.points, world_.lanePoint(legs.back().road, legs.back().reversed, endAlong, options.lane));
  path.length = polylineLength(path.points, false);
  return path;
}

void RoadGraph::turn(const Leg& in, const Leg& out, float inFrom, float outTo, PathOptions options,
                     std::vector<glm::vec3>& points) const {
  const glm::vec3 d1 = legDirection(in), d2 = legDirection(out);
  const float len1 = legLength(in);
  const int node = legEnd(in);
  const float o1 = world_.laneOffset(in.road, options.lane);
  const float o2 = world_.laneOffset(out.road, options.lane);
  const float c = glm::dot(d1, d2);
  const float s = cross2(d1, d2);

  // Tested before the straight-on case, because opposite directions also have a sine near 0.
  if (c < -0.95f) {  // turning round at a dead end: across the road's end
    append(points, world_.lanePoint(in.road, in.reversed, std::max(inFrom, len1), options.lane));
    append(points, world_.lanePoint(out.road, out.reversed, std::min(outTo, 0.f), options.lane));
    return;
  }
  // Nearly parallel lane lines meet far away or not at all, and the divisions by s below would
  // blow up. With equal offsets no point is added, and loopPath() allows for that.
  if (std::fabs(s) < 0.05f) {  // straight on; ease across when the lane sits further in or out
    if (std::fabs(o1 - o2) > 0.01f) {
      append(points, world_.lanePoint(in.road, in.reversed, std::max(inFrom, len1 - world_.setback(in.road, node) - 4),
                                      options.lane));
      append(points, world_.lanePoint(out.road, out.reversed, std::min(outTo, world_.setback(out.road, node) + 4),
                                      options.lane));
    }
    return;
  }
  // Where the two lane lines meet, and a circular arc tangent to both.
  const glm::vec3 v = world_.nodes[node].position;
  const glm::vec3 a1 = v + rightOf(d1) * o1;
  const glm::vec3 a2 = v + rightOf(d2) * o2;
  // Solves a1 + d1 * t = a2 + d2 * u. In a right-angle right turn with both lanes 2 m out, t is -2
  // and u is 2: the corner lies before the node on the first road and past it on the second.
  const float toCorner1 = cross2(a2 - a1, d2) / s;  // along d1 from a1
  const float toCorner2 = cross2(a2 - a1, d1) / s;  // along d2 from a2
  const glm::vec3 corner = a1 + d1 * toCorner1;
  const float theta = std::acos(std::clamp(c, -1.f, 1.f));
  const float tanHalf = std::tan(theta / 2);
  float tangent = options.turnRadius * tanHalf;
  // The arc may use no more road than the caller allows on either side. A right-angle turn of
  // radius 12 wants 12 m; with 8 m free it is drawn with radius 8.
  tangent = std::min({tangent, len1 + toCorner1 - inFrom, outTo - toCorner2});
  // Without room for an arc the lanes join in a sharp corner.
  if (tangent <= 0.01f) {
    append(points, corner);
    return;
  }
  const float radius = tangent / tanHalf;
  const glm::vec3 entry = corner - d1 * tangent;
  const glm::vec3 exit = corner + d2 * tangent;
  const glm::vec3 inward = s < 0 ? rightOf(d1) : -rightOf(d1);  // towards the inside of the turn
  const glm::vec3 centre = entry + inward * radius;
  // A right turn (s < 0) runs clockwise seen from above, which is a negative rotation here.
  const float sweep = s < 0 ? -theta : theta;
  // At most 15 degrees a step: a 50-degree turn takes 4 steps, so three points between entry and
  // exit.
  const int steps = std::max(2, static_cast<int>(std::ceil(theta / (3.14159265f / 12))));
  append(points, entry);
  for (int k = 1; k < steps; ++k) {
    append(points, centre + rotated(entry - centre, sweep * static_cast<float>(k) / static_cast<float>(steps)));
  }
  append(points, exit);
}

DrivePath RoadGraph::loopPath(const TrafficLoop& loop, float turnRadius) const {
  std::vector<int> nodes = loop.nodes;
  nodes.push_back(loop.nodes.front());
  const std::vector<Leg> legs = legsThrough(nodes);
  const PathOptions options{loop.lane, turnRadius};
  const std::size_t n = legs.size();
  std::vector<std::vector<glm::vec3>> corners(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Leg& out = legs[(i + 1) % n];
    // corners[i] is the turn at the end of leg i, so the last one lies at the loop's first node.
    turn(legs[i], out, legLength(legs[i]) / 2, legLength(out) / 2, options, corners[i]);
  }
  // Begin at the first node, or where the turn there ends.
  DrivePath path;
  append(path.points, corners[n - 1].empty() ? world_.lanePoint(legs[0].road, legs[0].reversed, 0, loop.lane)
                                             : corners[n - 1].back());
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < corners[i].size(); ++k) {
      // This point already opens the path; the closing side leads back to it.
      if (i + 1 == n && k + 1 == corners[i].size()) break;
      append(path.points, corners[i][k]);
    }
    // The first node comes last: a loop over A, B, C lists B, C, A.
    path.nodes.push_back(legEnd(legs[i]));
  }
  path.length = polylineLength(path.points, true);
  return path;
}

}  // namespace content
