/*
 * Builds the JSON for a small city whose positions all derive from one grid, so that its parts
 * agree with each other. base() lays out districts, nodes and roads, then the stops and cities
 * placed along them, and last the route, traffic and scenery, which refer to nodes by id or stand
 * at fixed points. Each call builds a new value, so a caller may change its copy freely.
 */
#include "small_city.h"

#include <string>

#include "data/geometry.h"

namespace small_city {

using nlohmann::json;

namespace {
json drop(const char* name, float x, float z) {
  return {{"name", name}, {"role", "drop"}, {"position", {x, 0.15, z}}, {"heading", 90}};
}
}  // namespace

json vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }
json place(glm::vec3 p, float heading) { return {{"position", vec(p)}, {"heading", heading}}; }

json stop(const char* id, const char* tag, const char* layout, const char* a, const char* b, float at) {
  return json{{"id", id}, {"tag", tag}, {"layout", layout}, {"road", {a, b}}, {"distance", at}, {"lane", 0}};
}

json base() {
  const json marker = {{"name", "GreenBox"}, {"role", "marker"}, {"position", {0, 0.02, 0}},
                       {"size", {3, 0.04, 14}}, {"heading", 0}};
  const json trigger = {{"center", {0, 1.5, 0}}, {"size", {5, 3, 18}}};
  json w;
  // The four outer districts each cover 550 by 250 m and the centre 300 by 300, which together
  // fill the 800 m square with shared edges and no overlap.
  w["districts"] = json::array({
      {{"name", "Madrid"}, {"min", {-400, -400}}, {"max", {150, -150}}, {"look", "forest"}},
      {{"name", "Berlin"}, {"min", {-150, 150}}, {"max", {400, 400}}, {"look", "snow"}},
      {{"name", "Vienna"}, {"min", {150, -400}}, {"max", {400, 150}}, {"look", "snow"}},
      {{"name", "Rome"}, {"min", {-400, -150}}, {"max", {-150, 400}}, {"look", "forest"}},
      {{"name", "London"}, {"min", {-150, -150}}, {"max", {150, 150}}, {"look", "forest"}},
  });
  const char* ids[3][3] = {{"sw", "s", "se"}, {"w", "c", "e"}, {"nw", "n", "ne"}};
  w["nodes"] = json::array();
  w["roads"] = json::array();
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Columns and rows 0, 1, 2 give -300, 0, 300, so "c" sits at the origin.
      w["nodes"].push_back({{"id", ids[row][col]}, {"position", {-300 + 300 * col, 0, -300 + 300 * row}}});
      // Each street is listed once, towards the higher column or row, which makes 12 roads. A stop
      // may name its street in reverse, as ne to n does.
      if (col < 2) w["roads"].push_back({{"from", ids[row][col]}, {"to", ids[row][col + 1]}, {"lanes", 2}, {"laneWidth", 3.5}});
      if (row < 2) w["roads"].push_back({{"from", ids[row][col]}, {"to", ids[row + 1][col]}, {"lanes", 2}, {"laneWidth", 3.5}});
    }
  }
  w["stopLayouts"] = {
      {"start", {{"trigger", trigger}, {"children", {drop("Side", 7, -3), marker, drop("Drop1", 5, 2), drop("Drop2", 5, 6)}}}},
      {"end", {{"trigger", trigger},
               {"children", {marker, drop("Drop1", 4.5, -4), drop("Drop2", 5, 0), drop("Drop3", 4.5, 4)}},
               // The walk of passengers leaving at a mid stop.
               {"wayPoints", {{4, 0.15, 2}, {2.7, 0.15, 3.8}, {1.6, 0.3, 3.8}}}}},
  };
  w["stops"] = json::array({
      stop("madrid_start", "Start", "start", "sw", "s", 150),
      stop("berlin_start", "Start", "start", "ne", "n", 150),
      stop("vienna_start", "Start", "start", "se", "e", 150),
      stop("rome_start", "Start", "start", "nw", "w", 150),
  });
  w["passengerGroup"] = {{"waitingPlaces", {place({-1.5f, 0, 0}, 0), place({0, 0, 0}, 0), place({1.5f, 0, 0}, 0)}}};
  struct Start {
    const char* name;
    glm::vec3 stop;
    glm::vec3 bus;
    float heading;
  };
  // Stops lie 150 m along the street and 5.25 m from its middle, one and a half lanes of 3.5 m.
  // Madrid's bus at x = -260 drives 110 m at heading 90 (+X) to its stop at x = -150. These points
  // must match the distances in the stops list above.
  const Start starts[] = {
      {"Madrid", {-150, 0, -305.25f}, {-260, 0, -305.25f}, 90},
      {"Berlin", {150, 0, 305.25f}, {260, 0, 305.25f}, 270},
      {"Vienna", {305.25f, 0, -150}, {305.25f, 0, -260}, 0},
      {"Rome", {-305.25f, 0, 150}, {-305.25f, 0, 260}, 180},
  };
  w["cities"] = json::array();
  for (const Start& s : starts) {
    std::string first = s.name;
    // Lowers the first letter to form the stop id, so Madrid gives madrid_start; names must begin
    // with a capital A to Z.
    first[0] = static_cast<char>(first[0] - 'A' + 'a');
    const content::Place bus{s.bus, s.heading};
    const content::Place at{s.stop, s.heading};
    // Driver and passengers are placed relative to the bus and the stop and turned 90 degrees back
    // from the heading. Vienna's 0 - 90 is negative, hence the wrapping.
    w["cities"].push_back({{"name", s.name},
                           {"pessengerPickPoint", first + "_start"},
                           {"busStartSpwan", place(s.bus, s.heading)},
                           {"driverSpwan", place(content::toWorld(bus, {7.5f, 0.15f, 3.8f}), content::wrapHeading(s.heading - 90))},
                           {"pessengersSpwan", place(content::toWorld(at, {6, 0.15f, 3}), content::wrapHeading(s.heading - 90))}});
  }
  w["routePaths"] = json::array({{{"id", "madrid_london"}, {"nodes", {"sw", "s", "c"}}}});
  w["traffic"] = json::array({{{"id", "centre"},
                               {"nodes", {"c", "n", "ne", "e"}},
                               {"lane", 1},
                               {"vehicles", {{{"kind", "car"}, {"offset", 0}, {"speed", 10}},
                                             {{"kind", "van"}, {"offset", 300}, {"speed", 10}}}}}});
  w["kerbs"] = json::array();
  // Centre 10.15 less half of 20 puts the foot at 0.15.
  w["buildings"] = json::array({{{"center", {200, 10.15, 200}}, {"size", {40, 20, 40}}, {"heading", 0}}});
  w["barriers"] = json::array();
  w["trees"] = json::array();
  w["lamps"] = json::array();
  return w;
}

}  // namespace small_city
