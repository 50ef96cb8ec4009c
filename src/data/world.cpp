/*
 * Builds a World from its document, checking it on the way, and answers questions about the
 * finished map. WorldReader fills one World section by section: names in the file become indices
 * into lists read earlier, and the road and building areas it gathers serve the placement checks
 * of later sections, so the order of the steps matters. parseWorld and loadWorld run it without a
 * problem list, worldProblems with one. The World methods at the end derive lane points, road
 * areas, stop places and road tiles from the stored nodes and roads, and the reader itself uses
 * several of them.
 */
#include "data/world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "data/catalogue.h"
#include "data/json_reader.h"

namespace content {
namespace {

using detail::DataError;
using detail::numberText;
using detail::Value;

constexpr double kExtent = kMapHalfExtent;
constexpr float kPavement = 2.f;       // buildings keep this clear of the carriageway
// Applied twice: to a road from node to node, and later to what is left of it between the
// junctions at its ends.
constexpr float kMinStreetLength = 10.f;
constexpr float kTrafficGap = 20.f;    // closer and a vehicle starts inside the one ahead's trigger
// Bounds on the streets' load: a frame's cost grows with every vehicle (about a microsecond each).
constexpr std::size_t kMaxLoopVehicles = 256;
// Counted over the loops together, while kMaxLoopVehicles bounds a single loop.
constexpr std::size_t kMaxTrafficVehicles = 1000;
// The limit of each list of boxes, trees or lamps by itself, not of their sum.
constexpr std::size_t kMaxBoxes = 5000;

std::string q(std::string_view s) { return "'" + std::string(s) + "'"; }
std::string indexed(std::string_view list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// For complaints raised when no Value is at hand, such as those about two entries or about the
// whole network; the caller spells out the place in the file itself.
[[noreturn]] void failAt(std::string where, std::string what) { throw DataError{std::move(where), std::move(what)}; }

// 360 is accepted in the file but stored as 0, so a heading read here is at least 0 and below 360.
float readHeading(const Value& v) {
  const float h = v.number(0, 360);
  return h >= 360.f ? 0.f : h;
}

// `limit` differs with the use: the map's extent for places in the world, a few metres for places
// relative to a group.
Place readPlace(const Value& v, double limit) {
  v.expectObject({"position", "heading"});
  return {v["position"].vec3(limit), readHeading(v["heading"])};
}

Box readBox(const Value& v) {
  v.expectObject({"center", "size", "heading"});
  Box b;
  b.center = v["center"].vec3(kExtent);
  const Value size = v["size"];
  b.size = size.size3(400);
  // The size is a full width and the limit a half one, hence the doubling.
  if (b.size.x > 2 * kMaxBoxHalfExtent || b.size.z > 2 * kMaxBoxHalfExtent) {
    size.fail("more than " + numberText(kMaxBoxHalfExtent) + " m from the centre to a side; cut it into smaller boxes");
  }
  b.heading = readHeading(v["heading"]);
  const Rect r = footprint(b);
  // The half diagonal stands for the reach on both axes, which holds at whatever heading the box
  // has. A footprint of half size 3 by 4 reaches 5 m, which the 5 m allowance just covers, so its
  // centre may lie right at the map's edge. The rectangle's y is the world's Z.
  if (std::fabs(r.center.x) + glm::length(r.half) > kExtent + 5 || std::fabs(r.center.y) + glm::length(r.half) > kExtent + 5) {
    v.fail("reaches beyond the map (" + numberText(kExtent) + " m from the centre)");
  }
  return b;
}

// Reads the whole file; the order of the checks decides which complaint comes first.
class WorldReader {
 public:
  // `problems` may be null. The document is kept by reference and must outlive the reader.
  WorldReader(const Value& doc, detail::Problems* problems) : doc_(doc), problems_(problems) {}

  // Runs once per reader, as the finished world is moved out at the end. Roads need nodes, stops
  // need roads and layouts, cities need stops, districts and waiting places, and the checks
  // against buildings need the buildings.
  World read() {
    doc_.expectObject({"districts", "nodes", "roads", "stopLayouts", "stops", "passengerGroup", "cities", "routePaths",
                       "traffic", "kerbs", "buildings", "barriers", "trees", "lamps"});
    readDistricts();
    readNodes();
    readRoads();
    // Worked out only now because junctionRect needs the junction sizes that readRoads sets at its
    // very end. Every later check against the road uses this list.
    for (std::size_t i = 0; i < w_.roads.size(); ++i) roadAreas_.push_back(w_.roadRect(static_cast<int>(i)));
    for (std::size_t i = 0; i < w_.nodes.size(); ++i) roadAreas_.push_back(w_.junctionRect(static_cast<int>(i)));
    checkNetwork();
    readLayouts();
    readStops();
    readPassengerGroup();
    readBoxes("buildings", w_.buildings, kPavement, "stands on the road or its pavement");
    // In the order of w_.buildings, so that an index found among the areas also names the
    // building.
    for (const Box& b : w_.buildings) buildingAreas_.push_back(footprint(b));
    readBoxes("barriers", w_.barriers, 0, "stands on the road");
    readBoxes("kerbs", w_.kerbs, 0, "lies on the road");
    // Must follow the buildings, since people at a stop are checked against walls as well as the
    // road.
    checkStopSurroundings();
    readCities();
    readRoutePaths();
    readTraffic();
    readTrees();
    readLamps();
    return std::move(w_);
  }

 private:
  // The list has as many entries as there are destinations, each name must be a known one and none
  // may come twice, so a district cannot be left out unnoticed.
  void readDistricts() {
    // The count on entry lets endIfNoted tell this section's problems from older ones. Sections
    // whose entries are looked up later close with that call.
    const std::size_t noted = problems_ ? problems_->size() : 0;
    const auto list = doc_["districts"].exactly(kDestinations.size(), "districts");
    std::vector<std::size_t> read;
    for (std::size_t i = 0; i < list.size(); ++i) {
      detail::noting(problems_, [&] {
        const Value& v = list[i];
        v.expectObject({"name", "min", "max", "look"});
        District d;
        const Value name = v["name"];
        d.name = name.text();
        if (destinationIndex(d.name) < 0) name.fail("\"" + d.name + "\" is not one of the five city names");
        // Against the districts read so far (`read[k]` is where each stands in the file).
        for (std::size_t k = 0; k < w_.districts.size(); ++k) {
          if (w_.districts[k].name == d.name) name.fail("\"" + d.name + "\" is already " + indexed("districts", read[k]));
        }
        d.min = v["min"].vec2(kExtent);
        d.max = v["max"].vec2(kExtent);
        // Equal bounds fail too, so a district has some area.
        if (d.min.x >= d.max.x || d.min.y >= d.max.y) v.fail("min must be below max on both axes");
        const Value look = v["look"];
        const std::string l = look.text();
        if (l == "snow") {
          d.look = Look::Snow;
        } else if (l == "forest") {
          d.look = Look::Forest;
        } else {
          look.fail("must be \"snow\" or \"forest\", found \"" + l + "\"");
        }
        for (std::size_t k = 0; k < w_.districts.size(); ++k) {
          const District& o = w_.districts[k];
          // Strict comparisons let neighbours share a border: 0 to 100 and 100 to 200 on X do not
          // overlap, 0 to 101 and 100 to 200 do if their Z ranges overlap too.
          if (d.min.x < o.max.x && o.min.x < d.max.x && d.min.y < o.max.y && o.min.y < d.max.y) {
            v.fail("overlaps " + indexed("districts", read[k]) + " (" + o.name + ")");
          }
        }
        // Stored after the last check, so a district that fails leaves nothing behind; `read`
        // grows in the same step to stay parallel to w_.districts.
        w_.districts.push_back(std::move(d));
        read.push_back(i);
      });
    }
    detail::endIfNoted(problems_, noted);
  }

  void readNodes() {
    const std::size_t noted = problems_ ? problems_->size() : 0;
    for (const Value& v : doc_["nodes"].items(2, 2000, "nodes")) {
      detail::noting(problems_, [&] {
        v.expectObject({"id", "position"});
        RoadNode n;
        const Value id = v["id"];
        n.id = id.text(32);
        // The id is tied to the index the node is about to take. If a later check on this entry
        // fails, the node is not stored and the next one gets the same index, so endIfNoted has to
        // come before anything looks an id up.
        if (!nodeIds_.emplace(n.id, static_cast<int>(w_.nodes.size())).second) id.fail("node " + q(n.id) + " appears twice");
        const Value pos = v["position"];
        n.position = pos.vec3(kExtent);
        if (n.position.y != 0) pos.fail("roads lie on the ground: y must be 0, found " + numberText(n.position.y));
        w_.nodes.push_back(std::move(n));
      });
    }
    detail::endIfNoted(problems_, noted);
  }

  // Callers index w_.nodes with the result unchecked, so an unknown id must end in fail, which the
  // code relies on not returning.
  int node(const Value& v) const {
    const std::string id = v.text(32);
    const auto it = nodeIds_.find(id);
    if (it == nodeIds_.end()) v.fail("no node " + q(id));
    return it->second;
  }

  void readRoads() {
    std::set<std::pair<int, int>> seen;
    const std::size_t noted = problems_ ? problems_->size() : 0;
    for (const Value& v : doc_["roads"].items(1, 4000, "roads")) {
      detail::noting(problems_, [&] {
        v.expectObject({"from", "to", "lanes", "laneWidth"});
        Road r;
        r.from = node(v["from"]);
        r.to = node(v["to"]);
        if (r.from == r.to) v.fail("a road joins two different nodes");
        // The smaller index goes first, so the direction does not matter: a road from 3 to 7 and
        // one from 7 to 3 both give the pair (3, 7), and the second is refused.
        if (!seen.insert(std::minmax(r.from, r.to)).second) {
          v.fail("a second road between " + q(w_.nodes[r.from].id) + " and " + q(w_.nodes[r.to].id));
        }
        r.lanes = v["lanes"].integer(1, 4);
        r.laneWidth = v["laneWidth"].number(2.5, 5);
        // Both nodes lie at y = 0, so this is the distance on the ground and the direction below
        // is level.
        const glm::vec3 d = w_.nodes[r.to].position - w_.nodes[r.from].position;
        r.length = glm::length(d);
        // Before the direction is worked out: two nodes in one place give a road of no direction.
        if (!(r.length >= kMinStreetLength)) {
          v.fail(numberText(r.length) + " m long, too short for a street (at least " + numberText(kMinStreetLength) + " m)");
        }
        r.direction = d / r.length;
        const int index = static_cast<int>(w_.roads.size());
        // Both ends list the road. roadBetween looks at one end only, and the search for
        // unreachable nodes follows roads against their direction, so both count on this.
        w_.nodes[r.from].roads.push_back(index);
        w_.nodes[r.to].roads.push_back(index);
        w_.roads.push_back(r);
      });
    }
    detail::endIfNoted(problems_, noted);
    // A junction covers where the roads meeting at it overlap.
    for (RoadNode& n : w_.nodes) {
      // Done after the whole road list, as it depends on the final number of roads at the node.
      n.signalled = n.roads.size() >= kSignalledRoads;
      for (const int ri : n.roads) {
        const Road& r = w_.roads[ri];
        // A road widens the junction across its own direction: one along Z with a half width of 7
        // gives (7, 0), one along X gives (0, 7), and the larger value on each axis makes (7, 7).
        // A road at 45 degrees adds about 4.9 to both.
        n.junctionHalf = glm::max(n.junctionHalf, glm::vec2(r.halfWidth() * std::fabs(r.direction.z),
                                                            r.halfWidth() * std::fabs(r.direction.x)));
      }
      // Roads that all lie on one axis (a dead end, a straight road split in two) cross nothing:
      // the junction is then a square as wide as the road, not a slab of no length.
      if (n.junctionHalf.x <= 0.f) n.junctionHalf.x = n.junctionHalf.y;
      // One road along Z leaves (7, 0), which becomes (7, 7). A node without roads stays at (0,
      // 0); checkNetwork then finds the network split and stops.
      if (n.junctionHalf.y <= 0.f) n.junctionHalf.y = n.junctionHalf.x;
    }
  }

  // Checks that need the complete network, in particular the junction sizes. It reports the first
  // fault it meets through failAt.
  void checkNetwork() {
    const auto& roads = w_.roads;
    for (std::size_t i = 0; i < roads.size(); ++i) {
      const Road& r = roads[i];
      // At least kMinStreetLength must remain between the two junction areas: with setbacks of 7 m
      // at both ends, a road has to be 24 m or longer.
      if (r.length < w_.setback(static_cast<int>(i), r.from) + w_.setback(static_cast<int>(i), r.to) + kMinStreetLength) {
        failAt(indexed("roads", i), numberText(r.length) + " m long, too short for the junctions at its ends");
      }
    }
    // Two roads that cross need a node where they meet, or the graph misses the crossing.
    for (std::size_t i = 0; i < roads.size(); ++i) {
      for (std::size_t k = i + 1; k < roads.size(); ++k) {
        const Road& a = roads[i];
        const Road& b = roads[k];
        // Roads that share a node already meet at a junction.
        if (a.from == b.from || a.from == b.to || a.to == b.from || a.to == b.to) continue;
        if (segmentsCross(ground(w_.nodes[a.from].position), ground(w_.nodes[a.to].position),
                          ground(w_.nodes[b.from].position), ground(w_.nodes[b.to].position))) {
          failAt(indexed("roads", k), "crosses " + indexed("roads", i) + " without a junction node");
        }
      }
    }
    // A breadth-first search from node 0, which exists because the node list holds at least two.
    // Roads are followed both ways, whatever their from and to.
    std::vector<bool> reached(w_.nodes.size(), false);
    std::queue<int> open;
    open.push(0);
    reached[0] = true;
    while (!open.empty()) {
      const int n = open.front();
      open.pop();
      for (const int ri : w_.nodes[n].roads) {
        const int other = w_.roads[ri].from == n ? w_.roads[ri].to : w_.roads[ri].from;
        if (!reached[other]) {
          reached[other] = true;
          open.push(other);
        }
      }
    }
    for (std::size_t i = 0; i < reached.size(); ++i) {
      if (!reached[i]) {
        failAt(indexed("nodes", i), "node " + q(w_.nodes[i].id) + " cannot be reached by road from " + q(w_.nodes[0].id));
      }
    }
    for (std::size_t i = 0; i < w_.districts.size(); ++i) {
      const District& d = w_.districts[i];
      // It is the node's own position that must lie in the district; a road merely passing through
      // does not count.
      const bool served = std::any_of(w_.nodes.begin(), w_.nodes.end(), [&](const RoadNode& n) { return d.contains(n.position); });
      if (!served) failAt(indexed("districts", i), d.name + " has no road node; every district is reached by road");
    }
  }

  // The segments cross when c and d lie on opposite sides of the line a-b, and a and b on opposite
  // sides of c-d. For (0,0)-(10,0) and (5,-5)-(5,5) the products are -50, 50, 50, -50, so they do.
  // A touch, or two segments on one line, gives a product of 0 and is not a crossing.
  static bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  }

  // Layouts are keyed by name in the file but become a list here; a stop later turns its layout's
  // name into an index into that list.
  void readLayouts() {
    const Value layouts = doc_["stopLayouts"];
    const auto names = layouts.keys();
    if (names.empty() || names.size() > 16) layouts.fail(std::to_string(names.size()) + " layouts, 1 to 16 allowed");
    const std::size_t noted = problems_ ? problems_->size() : 0;
    for (const std::string& name : names) {
      detail::noting(problems_, [&] {
        if (name.empty() || name.size() > 64) layouts.fail("layout names are 1 to 64 characters");
        const Value v = layouts[name];
        v.expectObject({"trigger", "children", "wayPoints", "wayPointSize"});
        StopLayout l;
        l.name = name;
        const Value trigger = v["trigger"];
        trigger.expectObject({"center", "size"});
        l.trigger.center = trigger["center"].vec3(30);
        l.trigger.size = trigger["size"].size3(60);
        const Value children = v["children"];
        int drops = 0;
        // The order of the children is kept, because checkLayoutFits and the stop checks address
        // them by index.
        for (const Value& c : children.items(kMinStopChildren, 16, "children")) {
          c.expectObject({"name", "role", "position", "heading", "size"});
          StopChild child;
          child.name = c["name"].text();
          const Value role = c["role"];
          const std::string r = role.text();
          if (r == "drop") {
            child.role = ChildRole::Drop;
            ++drops;
          } else if (r == "marker") {
            child.role = ChildRole::Marker;
          } else if (r == "sign") {
            child.role = ChildRole::Sign;
          } else {
            role.fail("must be \"drop\", \"marker\" or \"sign\", found \"" + r + "\"");
          }
          child.position = c["position"].vec3(30);
          child.heading = readHeading(c["heading"]);
          // Only a marker must have a size; other children may leave it out and keep the default.
          if (const auto size = c.optional("size")) {
            child.size = size->size3(30);
          } else if (child.role == ChildRole::Marker) {
            c.fail("a marker needs a size");
          }
          // The player parks on the marker; the parking check measures from the stop's point.
          if (child.role == ChildRole::Marker && glm::length(glm::vec2(child.position.x, child.position.z)) >= 1.5f) {
            // Height is left out: a marker at X 1, Z 1 lies 1.41 m away and passes, one at X 1.2,
            // Z 1 lies 1.56 m away and fails.
            c["position"].fail("the marker must cover the stop's reference point (within 1.5 m)");
          }
          l.children.push_back(std::move(child));
        }
        if (drops < 3) children.fail(std::to_string(drops) + " drop places, at least 3 needed");
        // Optional at this point, since a layout does not know which stops will use it.
        // checkLayoutFits asks for enough of them once a stop's tag is known.
        if (const auto points = v.optional("wayPoints")) {
          for (const Value& p : points->items(0, 16, "waypoints")) l.wayPoints.push_back(p.vec3(30));
        }
        if (const auto size = v.optional("wayPointSize")) l.wayPointSize = size->size3(5);
        w_.stopLayouts.push_back(std::move(l));
      });
    }
    detail::endIfNoted(problems_, noted);
  }

  // Turns each stop's road, distance and lane into a place in the world. Needs the nodes, the
  // roads with their junction sizes, and the layouts.
  void readStops() {
    std::map<std::string, int> ids;
    const std::size_t noted = problems_ ? problems_->size() : 0;
    for (const Value& v : doc_["stops"].items(1, 1000, "stops")) {
      detail::noting(problems_, [&] {
        v.expectObject({"id", "tag", "layout", "road", "distance", "lane"});
        Stop s;
        const Value id = v["id"];
        s.id = id.text();
        if (!ids.emplace(s.id, static_cast<int>(w_.stops.size())).second) id.fail("stop " + q(s.id) + " appears twice");
        const Value tag = v["tag"];
        const std::string t = tag.text();
        if (t == "Start") {
          s.tag = StopTag::Start;
        } else if (t == "Finish") {
          s.tag = StopTag::Finish;
        } else if (t == "Mid") {
          s.tag = StopTag::Mid;
        } else {
          tag.fail("must be \"Start\", \"Finish\" or \"Mid\", found \"" + t + "\"");
        }
        const Value layout = v["layout"];
        const std::string ln = layout.text();
        for (std::size_t i = 0; i < w_.stopLayouts.size(); ++i) {
          if (w_.stopLayouts[i].name == ln) s.layout = static_cast<int>(i);
        }
        // Relies on a new Stop's layout being below 0, so that a name the loop did not find shows
        // up here.
        if (s.layout < 0) layout.fail("no stop layout " + q(ln));
        checkLayoutFits(layout, s.tag, w_.stopLayouts[s.layout]);

        const Value roadValue = v["road"];
        const auto ends = roadValue.exactly(2, "nodes");
        const int a = node(ends[0]);
        const int b = node(ends[1]);
        // The two nodes are given in driving order, but roadBetween finds the road whichever way
        // it was entered. With a road from A to B and a stop on B, A, the stop is reversed and its
        // distance counts from B.
        s.road = w_.roadBetween(a, b);
        if (s.road < 0) roadValue.fail("no road from " + q(w_.nodes[a].id) + " to " + q(w_.nodes[b].id));
        s.reversed = w_.roads[s.road].from != a;
        const Road& road = w_.roads[s.road];
        if (const auto lane = v.optional("lane")) {
          s.lane = lane->integer(0, 3);
          // The range above covers the widest road allowed; this one holds the lane to the road
          // the stop is really on.
          if (s.lane >= road.lanes) {
            lane->fail("lane " + std::to_string(s.lane) + " but the road has " + std::to_string(road.lanes) + " lanes each way");
          }
        }
        const StopLayout& l = w_.stopLayouts[s.layout];
        // How far the trigger can extend along the road from the stop's point, taken the same both
        // ways. A trigger 12 m long, centred 2 m ahead, gives 6 + 2 = 8. With setbacks of 7 m on a
        // 100 m road, the distance must then be 15 to 85.
        const float reach = l.trigger.size.z / 2 + std::fabs(l.trigger.center.z);
        const float lo = w_.setback(s.road, a) + reach;
        const float hi = road.length - w_.setback(s.road, b) - reach;
        const Value distance = v["distance"];
        s.distance = distance.number(0, road.length);
        if (s.distance < lo || s.distance > hi) {
          distance.fail("the stop's trigger must stay clear of the junctions: between " + numberText(lo) + " and " +
                        numberText(hi) + " m on this road, found " + numberText(s.distance));
        }
        const glm::vec3 dir = s.reversed ? -road.direction : road.direction;
        // The stop's point lies on the centre of its lane and its heading follows the traffic
        // there; triggers and children are placed relative to both.
        s.place = {w_.lanePoint(s.road, s.reversed, s.distance, s.lane), headingOf(dir)};
        w_.stops.push_back(std::move(s));
      });
    }
    detail::endIfNoted(problems_, noted);
    // Pairs are compared once the whole list is read. The complaint goes to the later stop and
    // names the earlier one.
    for (std::size_t i = 0; i < w_.stops.size(); ++i) {
      for (std::size_t k = 0; k < i; ++k) {
        if (overlaps(footprint(w_.stopTrigger(w_.stops[i])), footprint(w_.stopTrigger(w_.stops[k])))) {
          failAt(indexed("stops", i), "its trigger overlaps that of " + indexed("stops", k) + " (" + q(w_.stops[k].id) + ")");
        }
      }
    }
  }

  // The bus and the trip flow find the green box by child index, by tag.
  static void checkLayoutFits(const Value& at, StopTag tag, const StopLayout& l) {
    // Children 0 and 1 are read without a bounds check, so kMinStopChildren must stay at 2 or
    // more.
    const auto role = [&](std::size_t i) { return l.children[i].role; };
    const std::string what = "a \"" + std::string(tagName(tag)) + "\" stop needs ";
    // A Start stop keeps child 0 for a drop place, which moves its marker to child 1; the other
    // two tags have the marker first. Code that finds the marker by index depends on this.
    if (tag == StopTag::Start) {
      if (role(1) != ChildRole::Marker) at.fail(what + "its parking marker as child 1; layout " + q(l.name) + " differs");
      if (role(0) != ChildRole::Drop) at.fail(what + "a drop place as child 0, where extra passengers appear");
    } else if (role(0) != ChildRole::Marker) {
      at.fail(what + "its parking marker as child 0; layout " + q(l.name) + " differs");
    }
    if (tag == StopTag::Mid && l.wayPoints.size() < static_cast<std::size_t>(kMinMidStopWaypoints)) {
      at.fail(what + "at least " + std::to_string(kMinMidStopWaypoints) + " waypoints for the passengers leaving there; layout " +
              q(l.name) + " has " + std::to_string(l.wayPoints.size()));
    }
  }

  // The places are relative to the group, not to the map. readCities sets them down at each city's
  // spawn place, so this has to run first.
  void readPassengerGroup() {
    const Value g = doc_["passengerGroup"];
    g.expectObject({"waitingPlaces"});
    for (const Value& p : g["waitingPlaces"].items(kMinWaitingPlaces, 16, "waiting places")) {
      w_.waitingPlaces.push_back(readPlace(p, 30));
    }
  }

  // Shared by the three box lists. `clearance` widens the footprint before it is tested against
  // the road areas, so a building must stand kPavement away, while barriers and kerbs are tested
  // as they are.
  void readBoxes(std::string_view key, std::vector<Box>& out, float clearance, std::string_view complaint) {
    for (const Value& v : doc_[key].items(0, kMaxBoxes, key)) {
      detail::noting(problems_, [&] {
        const Box b = readBox(v);
        const Rect r = footprint(b);
        // Kerbs may touch the carriageway; buildings keep a pavement's width from it.
        if (touchesRoad(grown(r, clearance))) v.fail(std::string(complaint));
        out.push_back(b);
      });
    }
  }

  // The reader asks these thousands of times; the world's own versions rebuild each area.
  bool touchesRoad(const Rect& r) const {
    return std::any_of(roadAreas_.begin(), roadAreas_.end(), [&](const Rect& a) { return overlaps(r, a); });
  }
  bool onRoad(glm::vec3 p, float margin = 0) const {
    return std::any_of(roadAreas_.begin(), roadAreas_.end(), [&](const Rect& a) { return contains(a, ground(p), margin); });
  }
  // The index is that of the building list, or -1; a point in more than one footprint gives the
  // first.
  int buildingAt(glm::vec3 p) const {
    for (std::size_t i = 0; i < buildingAreas_.size(); ++i) {
      if (contains(buildingAreas_[i], ground(p))) return static_cast<int>(i);
    }
    return -1;
  }

  // Passengers stand and walk on the pavement; none may start on the road or inside a wall.
  void checkStandingPlace(const std::string& where, const std::string& what, glm::vec3 p) const {
    // `where` is ready-made text because the place may be worked out from several entries, such as
    // a stop and its layout, rather than read from one.
    if (onRoad(p)) failAt(where, what + " stands on the road");
    if (const int b = buildingAt(p); b >= 0) failAt(where, what + " is inside " + indexed("buildings", b));
  }

  void checkStopSurroundings() const {
    for (std::size_t i = 0; i < w_.stops.size(); ++i) {
      const Stop& s = w_.stops[i];
      const StopLayout& l = w_.layoutOf(s);
      for (std::size_t c = 0; c < l.children.size(); ++c) {
        // A marker lies on the lane where the bus parks, so the road check would refuse it.
        if (l.children[c].role == ChildRole::Marker) continue;
        checkStandingPlace(indexed("stops", i), "child " + std::to_string(c) + " (" + q(l.children[c].name) + ") of stop " + q(s.id),
                           w_.stopChildPlace(s, c).position);
      }
      if (s.tag == StopTag::Start) {
        // checkLayoutFits has made sure that child 0 of a Start stop is a drop place. The offsets
        // are added along the world's axes and do not turn with the stop.
        const glm::vec3 side = w_.stopChildPlace(s, 0).position;
        for (const glm::vec3 offset : kExtraPassengerOffsets) {
          checkStandingPlace(indexed("stops", i), "an extra passenger of stop " + q(s.id), side + offset);
        }
      }
    }
  }

  void readCities() {
    std::set<int> firstStops;
    const auto list = doc_["cities"].exactly(kStartingCities.size(), "cities");
    for (std::size_t i = 0; i < list.size(); ++i) {
      detail::noting(problems_, [&] {
        const Value& v = list[i];
        v.expectObject({"name", "pessengerPickPoint", "busStartSpwan", "driverSpwan", "pessengersSpwan"});
        CityPlaces c;
        const Value name = v["name"];
        c.name = name.text();
        // The name must match the catalogue at the same index, so a city's index here can be used
        // there as well.
        if (c.name != kStartingCities[i]) {
          name.fail("\"" + c.name + "\" where \"" + std::string(kStartingCities[i]) + "\" belongs (catalogue order)");
        }
        const Value pick = v["pessengerPickPoint"];
        c.pessengerPickPoint = stop(pick);
        // Usable directly as an index, because stop() fails on an unknown id.
        const Stop& first = w_.stops[c.pessengerPickPoint];
        if (first.tag != StopTag::Start) {
          pick.fail("stop " + q(first.id) + " is tagged \"" + std::string(tagName(first.tag)) + "\"; a first stop is \"Start\"");
        }
        if (!firstStops.insert(c.pessengerPickPoint).second) pick.fail("stop " + q(first.id) + " is already another city's");
        // The city's name doubles as the name of the district its places must lie in.
        checkInDistrict(pick, "stop " + q(first.id), first.place.position, c.name);

        const Value bus = v["busStartSpwan"];
        c.busStartSpwan = readPlace(bus, kExtent);
        checkInDistrict(bus, "the bus", c.busStartSpwan.position, c.name);
        if (!onRightHandLane(c.busStartSpwan)) bus.fail("the bus must start on the right-hand side of a road, facing along it");

        const Value driver = v["driverSpwan"];
        c.driverSpwan = readPlace(driver, kExtent);
        checkStandingPlace(driver.path(), "the driver", c.driverSpwan.position);

        const Value group = v["pessengersSpwan"];
        c.pessengersSpwan = readPlace(group, kExtent);
        // Each place is moved and turned with the group, so a spawn place that is clear by itself
        // can still put someone on the road or in a wall.
        for (std::size_t k = 0; k < w_.waitingPlaces.size(); ++k) {
          checkStandingPlace(group.path(), "waiting place " + std::to_string(k),
                             toWorld(c.pessengersSpwan, w_.waitingPlaces[k].position));
        }
        w_.cities.push_back(std::move(c));
      });
    }
  }

  int stop(const Value& v) const {
    const std::string id = v.text();
    const int s = w_.stopIndex(id);
    if (s < 0) v.fail("no stop " + q(id));
    return s;
  }

  // A point outside every district has its own wording, as there is no name to show.
  void checkInDistrict(const Value& at, const std::string& what, glm::vec3 p, const std::string& district) const {
    const District* d = w_.districtAt(p);
    if (!d || d->name != district) {
      at.fail(what + " stands in " + (d ? d->name : std::string("no district")) + ", not in " + district);
    }
  }

  // Splits the offset from the road's first node into a part along the road and a part to its
  // right. A vehicle heading along the road must have a positive `across`, one heading against it
  // a negative one: at 3 m across it passes facing forward and fails facing back. The centre line
  // itself belongs to neither side. One fitting road is enough where several overlap.
  bool onRightHandLane(const Place& p) const {
    for (std::size_t i = 0; i < w_.roads.size(); ++i) {
      const Road& r = w_.roads[i];
      const glm::vec3 a = w_.nodes[r.from].position;
      const glm::vec3 rel = p.position - a;
      const float along = glm::dot(rel, r.direction);
      const float across = glm::dot(rel, rightOf(r.direction));
      if (along < 0 || along > r.length || std::fabs(across) >= r.halfWidth()) continue;
      // The heading may be off by less than 10 degrees either way.
      const bool forward = headingDifference(p.heading, headingOf(r.direction)) < 10;
      const bool backward = headingDifference(p.heading, headingOf(-r.direction)) < 10;
      if ((forward && across > 0) || (backward && across < 0)) return true;
    }
    return false;
  }

  void readRoutePaths() {
    for (const Value& v : doc_["routePaths"].items(1, 256, "route paths")) {
      detail::noting(problems_, [&] {
        v.expectObject({"id", "nodes"});
        RoutePath p;
        const Value id = v["id"];
        p.id = id.text();
        // Looks among the paths stored so far, so it is the second of two equal ids that fails.
        if (w_.routePathIndex(p.id) >= 0) id.fail("route path " + q(p.id) + " appears twice");
        const auto nodes = v["nodes"].items(2, 1000, "nodes");
        for (std::size_t k = 0; k < nodes.size(); ++k) {
          p.nodes.push_back(node(nodes[k]));
          if (k == 0) continue;
          const int prev = p.nodes[k - 1], cur = p.nodes[k];
          // From the second node on, each must be joined by a road to the one before it.
          if (w_.roadBetween(prev, cur) < 0) nodes[k].fail("no road from " + q(w_.nodes[prev].id) + " to " + q(w_.nodes[cur].id));
          // A path A, B, A is refused when B has other roads to leave by. At a dead end, where B
          // has just one road, turning back is the only way out and is allowed.
          if (k >= 2 && p.nodes[k - 2] == cur && w_.nodes[prev].roads.size() > 1) {
            nodes[k].fail("turns back at " + q(w_.nodes[prev].id) + "; a bus does not turn round in a junction");
          }
        }
        w_.routePaths.push_back(std::move(p));
      });
    }
  }

  // Loops may not share a node. `owner` remembers across the whole list which loop took each node.
  void readTraffic() {
    std::map<int, std::size_t> owner;  // node -> loop
    std::set<std::string> ids;
    std::size_t total = 0;
    const auto loops = doc_["traffic"].items(0, 64, "loops");
    for (std::size_t li = 0; li < loops.size(); ++li) {
      detail::noting(problems_, [&] {
        const Value& v = loops[li];
        v.expectObject({"id", "nodes", "lane", "vehicles"});
        TrafficLoop loop;
        const Value id = v["id"];
        loop.id = id.text();
        if (!ids.insert(loop.id).second) id.fail("loop " + q(loop.id) + " appears twice");
        const Value lane = v["lane"];
        loop.lane = lane.integer(0, 3);
        const auto nodes = v["nodes"].items(3, 1000, "nodes");
        float length = 0;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
          loop.nodes.push_back(node(nodes[k]));
          const int cur = loop.nodes.back();
          // The node was added just above, so a count of 1 is normal. The loop closes by itself,
          // and repeating the first node at the end fails here.
          if (std::count(loop.nodes.begin(), loop.nodes.end(), cur) > 1) nodes[k].fail("the loop passes " + q(w_.nodes[cur].id) + " twice");
          if (const auto it = owner.find(cur); it != owner.end()) {
            nodes[k].fail("node " + q(w_.nodes[cur].id) + " is also on " + indexed("traffic", it->second) +
                          "; loops that meet can block each other for good");
          }
          // Entered after both checks, so a node found in `owner` above belongs to an earlier
          // loop.
          owner.emplace(cur, li);
        }
        for (std::size_t k = 0; k < loop.nodes.size(); ++k) {
          // The remainder joins the last node to the first: four nodes give the roads 0-1, 1-2,
          // 2-3 and 3-0.
          const int a = loop.nodes[k], b = loop.nodes[(k + 1) % loop.nodes.size()];
          const int r = w_.roadBetween(a, b);
          if (r < 0) {
            (k + 1 == loop.nodes.size() ? v["nodes"] : nodes[k + 1])
                .fail("no road from " + q(w_.nodes[a].id) + " to " + q(w_.nodes[b].id) +
                      (k + 1 == loop.nodes.size() ? " to close the loop" : ""));
          }
          // The loop keeps one lane all the way round, so its narrowest road decides.
          if (loop.lane >= w_.roads[r].lanes) {
            lane.fail("lane " + std::to_string(loop.lane) + " but the road from " + q(w_.nodes[a].id) + " to " +
                      q(w_.nodes[b].id) + " has " + std::to_string(w_.roads[r].lanes) + " lanes each way");
          }
          // Full road lengths from node to node, so offsets are measured through the junctions
          // too.
          length += w_.roads[r].length;
        }
        const auto vehicles = v["vehicles"].items(1, kMaxLoopVehicles, "vehicles");
        for (const Value& c : vehicles) {
          c.expectObject({"kind", "offset", "speed"});
          TrafficVehicle t;
          const Value kind = c["kind"];
          t.kind = kind.text();
          if (t.kind != "car" && t.kind != "taxi" && t.kind != "van" && t.kind != "truck") {
            kind.fail("must be \"car\", \"taxi\", \"van\" or \"truck\", found \"" + t.kind + "\"");
          }
          const Value offset = c["offset"];
          t.offset = offset.number(0, kExtent * 100);
          // The range above is only a coarse bound, this is the real one. An offset equal to the
          // length would be the loop's start again, so it fails.
          if (t.offset >= length) offset.fail("beyond the loop's " + numberText(length) + " m");
          t.speed = c["speed"].positive(30);
          loop.vehicles.push_back(std::move(t));
        }
        // Each vehicle needs room before the one ahead of it, round the loop.
        std::vector<std::size_t> order(loop.vehicles.size());
        // Indices are sorted instead of the vehicles, which keeps the file's order in the stored
        // list and lets a complaint point at the right entry.
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return loop.vehicles[a].offset < loop.vehicles[b].offset; });
        // With a single vehicle there is none ahead to measure to.
        for (std::size_t k = 0; order.size() > 1 && k < order.size(); ++k) {
          const std::size_t behind = order[k], ahead = order[(k + 1) % order.size()];
          float gap = loop.vehicles[ahead].offset - loop.vehicles[behind].offset;
          // The last vehicle follows the first across the loop's start. On a 400 m loop with
          // offsets 10, 200 and 395 the gaps are 190, 195 and 10 - 395 + 400 = 15, so the vehicle
          // at 395 is refused.
          if (k + 1 == order.size()) gap += length;
          if (gap < kTrafficGap) {
            vehicles[behind].fail("starts " + numberText(std::round(gap * 10) / 10) + " m behind " +
                                  indexed("vehicles", ahead) + "; keep at least " + numberText(kTrafficGap) +
                                  " m between vehicles");
          }
        }
        // Added up loop by loop, so the complaint lands on the loop that passes the limit.
        total += loop.vehicles.size();
        if (total > kMaxTrafficVehicles) v.fail("more than " + std::to_string(kMaxTrafficVehicles) + " traffic vehicles in all");
        w_.traffic.push_back(std::move(loop));
      });
    }
  }

  void readTrees() {
    for (const Value& v : doc_["trees"].items(0, kMaxBoxes, "trees")) {
      detail::noting(problems_, [&] {
        v.expectObject({"position", "kind", "height"});
        Tree t;
        t.position = v["position"].vec3(kExtent);
        const Value kind = v["kind"];
        t.kind = kind.text();
        if (t.kind != "pine" && t.kind != "broadleaf" && t.kind != "snowpine") {
          kind.fail("must be \"pine\", \"broadleaf\" or \"snowpine\", found \"" + t.kind + "\"");
        }
        t.height = v["height"].positive(60);
        // Needs the road and building areas, which is why trees and lamps are read after them.
        checkDecoration(v, t.position);
        w_.trees.push_back(std::move(t));
      });
    }
  }

  void readLamps() {
    for (const Value& v : doc_["lamps"].items(0, kMaxBoxes, "lamps")) {
      detail::noting(problems_, [&] {
        const Place p = readPlace(v, kExtent);
        checkDecoration(v, p.position);
        w_.lamps.push_back(p);
      });
    }
  }

  // Trunks and posts are half a metre thick; keep them off the road and out of walls.
  void checkDecoration(const Value& v, glm::vec3 p) const {
    if (onRoad(p, 0.5f)) v.fail("stands on the road");
    if (const int b = buildingAt(p); b >= 0) v.fail("stands inside " + indexed("buildings", b));
  }

  const Value& doc_;
  // Null when the caller wants no list of problems; it is tested before its size is taken.
  detail::Problems* problems_;
  World w_;
  // Id to index in w_.nodes, filled by readNodes and used by node() for roads, stops, paths and
  // loops.
  std::map<std::string, int> nodeIds_;
  std::vector<Rect> roadAreas_;      // carriageways, then junctions
  std::vector<Rect> buildingAreas_;
};

}  // namespace

// Gives the same words that readStops accepts for a stop's tag. The last return serves a value
// outside the enum.
std::string_view tagName(StopTag tag) {
  switch (tag) {
    case StopTag::Start: return "Start";
    case StopTag::Finish: return "Finish";
    case StopTag::Mid: return "Mid";
  }
  return "Mid";
}

// The first marker's index among the children, or -1 if the layout has none.
int StopLayout::markerIndex() const {
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].role == ChildRole::Marker) return static_cast<int>(i);
  }
  return -1;
}

// This and the two lookups below walk the list and return the first match or -1. The reader has
// its own map for node ids.
int World::nodeIndex(std::string_view id) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int World::stopIndex(std::string_view id) const {
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int World::routePathIndex(std::string_view id) const {
  for (std::size_t i = 0; i < routePaths.size(); ++i) {
    if (routePaths[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Finds the road whichever way it runs. Only `a` is used as an index and needs the range check; a
// `b` that does not exist simply matches no road.
int World::roadBetween(int a, int b) const {
  if (a < 0 || a >= static_cast<int>(nodes.size())) return -1;
  for (const int r : nodes[a].roads) {
    const Road& road = roads[r];
    if ((road.from == a && road.to == b) || (road.from == b && road.to == a)) return r;
  }
  return -1;
}

// The pointer leads into `districts` and is good only as long as that list is not changed. Null
// outside them all.
const District* World::districtAt(glm::vec3 p) const {
  for (const District& d : districts) {
    if (d.contains(p)) return &d;
  }
  return nullptr;
}

// The child's position is turned and moved with the stop. The two headings are added, and as their
// sum can go past a full circle it is wrapped.
Place World::stopChildPlace(const Stop& stop, std::size_t child) const {
  ENG_CHECK(child < layoutOf(stop).children.size(), "no such stop child");
  const StopChild& c = layoutOf(stop).children[child];
  return {toWorld(stop.place, c.position), wrapHeading(stop.place.heading + c.heading)};
}

Box World::stopTrigger(const Stop& stop) const {
  const Box& t = layoutOf(stop).trigger;
  return {toWorld(stop.place, t.center), t.size, wrapHeading(stop.place.heading + t.heading)};
}

// The ends of the road in driving order: `reversed` means travel from `to` to `from`.
int World::firstNode(int road, bool reversed) const { return reversed ? roads[road].to : roads[road].from; }
int World::secondNode(int road, bool reversed) const { return reversed ? roads[road].from : roads[road].to; }

// How far the junction's area extends from its node along the road, measured to its farthest
// corner so that the whole area is cleared. With a half size of 7 by 5, a road along Z gets 5, one
// along X gets 7, and one at 45 degrees about 8.5.
float World::setback(int road, int node) const {
  const glm::vec3 d = roads[road].direction;
  const glm::vec2 j = nodes[node].junctionHalf;
  return std::fabs(d.x) * j.x + std::fabs(d.z) * j.y;
}

// Distance from the road's centre line to the lane's middle. Lane 0 is the outermost: with two
// lanes of 3.5 m it lies at 1.5 * 3.5 = 5.25 m and lane 1 at 1.75 m. A lane the road does not have
// is brought to the nearest one it has.
float World::laneOffset(int road, int lane) const {
  const Road& r = roads[road];
  const int l = std::clamp(lane, 0, r.lanes - 1);
  return (static_cast<float>(r.lanes - l) - 0.5f) * r.laneWidth;
}

// `along` counts from the node the traffic comes from, and the lane lies to the right of the
// travel direction. Reversing therefore changes both the starting end and the side of the road.
// `along` is not limited to the road's length.
glm::vec3 World::lanePoint(int road, bool reversed, float along, int lane) const {
  const Road& r = roads[road];
  const glm::vec3 dir = reversed ? -r.direction : r.direction;
  const glm::vec3 start = nodes[firstNode(road, reversed)].position;
  return start + dir * along + rightOf(dir) * laneOffset(road, lane);
}

// Runs from node to node and so overlaps the junction areas at both ends. The first half size is
// across the road, the second along it.
Rect World::roadRect(int road) const {
  const Road& r = roads[road];
  const glm::vec3 mid = (nodes[r.from].position + nodes[r.to].position) * 0.5f;
  return {ground(mid), {r.halfWidth(), r.length / 2}, headingOf(r.direction)};
}

Rect World::junctionRect(int node) const { return {ground(nodes[node].position), nodes[node].junctionHalf, 0.f}; }

// Junctions are tested as well as roads because their areas can reach past the road rectangles, as
// at a dead end, where the square extends beyond the node.
bool World::onRoad(glm::vec3 p, float margin) const {
  const glm::vec2 g = ground(p);
  for (std::size_t i = 0; i < roads.size(); ++i) {
    if (contains(roadRect(static_cast<int>(i)), g, margin)) return true;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (contains(junctionRect(static_cast<int>(i)), g, margin)) return true;
  }
  return false;
}

int World::buildingAt(glm::vec3 p) const {
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    if (contains(footprint(buildings[i]), ground(p))) return static_cast<int>(i);
  }
  return -1;
}

// Covers the ground with one tile per junction and a row of tiles per road between the junction
// areas, so the two kinds do not lie on top of each other along a road.
std::vector<Box> World::roadTiles() const {
  std::vector<Box> tiles;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const glm::vec2 h = nodes[i].junctionHalf;
    // Lowered by half the thickness, which puts the top of the tile at road level.
    tiles.push_back({nodes[i].position - glm::vec3(0, kRoadThickness / 2, 0), {2 * h.x, kRoadThickness, 2 * h.y}, 0.f});
  }
  for (std::size_t i = 0; i < roads.size(); ++i) {
    const Road& r = roads[i];
    const float start = setback(static_cast<int>(i), r.from);
    const float stretch = r.length - start - setback(static_cast<int>(i), r.to);
    // Rounded up so that no piece is longer than a box may be: a stretch of 2.5 times the limit
    // becomes 3 equal pieces. At least one piece keeps the division below from being by zero.
    const int pieces = std::max(1, static_cast<int>(std::ceil(stretch / (2 * kMaxBoxHalfExtent))));
    const float piece = stretch / static_cast<float>(pieces);
    for (int k = 0; k < pieces; ++k) {
      // The half step gives the middle of piece k, counted from the edge of the first junction.
      const glm::vec3 c = nodes[r.from].position + r.direction * (start + piece * (static_cast<float>(k) + 0.5f));
      tiles.push_back({c - glm::vec3(0, kRoadThickness / 2, 0), {2 * r.halfWidth(), kRoadThickness, piece}, headingOf(r.direction)});
    }
  }
  return tiles;
}

// The null list means no problems are collected; the outcome is the world or a failure.
LoadResult<World> parseWorld(std::string_view text, std::string_view source) {
  return detail::readDocument<LoadResult<World>>(text, source,
                                                 [](const Value& doc) { return WorldReader(doc, nullptr).read(); });
}

// Runs the same reader with a list to note problems in. The world it builds is dropped, as only
// the problems are wanted.
std::vector<std::string> worldProblems(std::string_view text, std::string_view source) {
  return detail::readProblems(text, source, [](const Value& doc, detail::Problems* problems) { WorldReader(doc, problems).read(); });
}

LoadResult<World> loadWorld(const std::filesystem::path& path) {
  return detail::readFileWith<LoadResult<World>>(path, parseWorld);
}

}  // namespace content
