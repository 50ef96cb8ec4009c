// Broken data files: each is refused with one message naming the file, the entry and the fault.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/content_set.h"
#include "data_fixtures.h"
#include "passengers/walk_limits.h"

namespace content {
namespace {

using nlohmann::json;
using test::assetJson;

// One way to damage a sound document. An edit should introduce a single fault, because a parser
// gives back one message and a second fault could be reported in place of the intended one.
struct Case {
  const char* what;
  // Receives its own copy of the document by reference, so it can overwrite, erase or append
  // freely and has nothing to undo.
  std::function<void(json&)> breakIt;
  // The whole text, compared for equality: source name, path to the entry, then the fault.
  // Rewording a message in the loader means changing it here as well.
  std::string message;
};

// The parser is a template parameter so that a plain function such as parseCatalogue and a lambda
// that supplies an extra argument both fit. Each case copies base, breaks the copy, turns it back
// into text and parses that. The base has to be acceptable to the parser, or its own fault could
// appear instead of the one under test.
template <class Parse>
void expectRefused(const json& base, const std::vector<Case>& cases, const char* source, Parse parse) {
  for (const Case& c : cases) {
    // All cases fail at the same two checks below, so the trace is what tells which one went
    // wrong.
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps the damage of one out of the next.
    json doc = base;
    c.breakIt(doc);
    // The parsers take text, so the edited value is serialised again and every number and string
    // in it is read back from characters.
    const auto result = parse(doc.dump(), source);
    // ASSERT rather than EXPECT, since the refusal's message is read next. It returns from this
    // helper, so the cases after a wrongly accepted one do not run.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.message);
  }
}

// Returns a copy, which is enough for reading a value out of the first route. Assigning through it
// would leave doc unchanged, so the cases that edit this route spell out the full path.
json route0(json& doc) { return doc["cities"][0]["cityPath"][0]; }

// Starts from the catalogue in the assets, so the indices in the messages are positions in that
// file. Erasing one city of four gives "3 cities, exactly 4 needed". The range cases lie outside
// both ends: a fare of -20 is below 1, and 1000000000000 is above 1000000.
TEST(LoaderErrors, Catalogue) {
  // Names and keys are matched exactly: "Berlin " with a trailing space and "london" in lower case
  // are both refused. The misspelt 'gametime' is added beside the correct gameTime, which stays in
  // place, so the message is about an unknown key and not a missing one.
  const std::vector<Case> cases = {
      {"nine waypoints",
       [](json& d) {
         // Fills up to nine, one more than the limit of eight, whatever number of points the route
         // has now. The added points are at the origin, inside the allowed coordinates, so the
         // count is what gets refused.
         auto& w = d["cities"][2]["cityPath"][1]["distanceWaypoints"];
         while (w.size() < 9) w.push_back({0, 0, 0});
       },
       "assets/catalogue.json: cities[2].cityPath[1].distanceWaypoints: 9 points, at most 8 allowed"},
      {"three cities", [](json& d) { d["cities"].erase(3); }, "assets/catalogue.json: cities: 3 cities, exactly 4 needed"},
      {"trailing space in a city name", [](json& d) { d["cities"][1]["startingCityName"] = "Berlin "; },
       "assets/catalogue.json: cities[1].startingCityName: \"Berlin \" where \"Berlin\" belongs (the cities are "
       "Madrid, Berlin, Vienna, Rome, in that order)"},
      {"cities out of order", [](json& d) { std::swap(d["cities"][0], d["cities"][1]); },
       "assets/catalogue.json: cities[0].startingCityName: \"Berlin\" where \"Madrid\" belongs (the cities are "
       "Madrid, Berlin, Vienna, Rome, in that order)"},
      {"unknown destination", [](json& d) { d["cities"][3]["cityPath"][0]["endCityName"] = "london"; },
       "assets/catalogue.json: cities[3].cityPath[0].endCityName: \"london\" is not one of Madrid, Berlin, Vienna, "
       "Rome, London"},
      {"zero countdown", [](json& d) { d["cities"][0]["cityPath"][0]["gameTime"] = 0; },
       "assets/catalogue.json: cities[0].cityPath[0].gameTime: must be above 0 and at most 86400, found 0"},
      {"countdown as text", [](json& d) { d["cities"][0]["cityPath"][0]["gameTime"] = "NaN"; },
       "assets/catalogue.json: cities[0].cityPath[0].gameTime: expected a number, found text"},
      {"huge fare", [](json& d) { d["cities"][0]["cityPath"][3]["cash"] = 1000000000000; },
       "assets/catalogue.json: cities[0].cityPath[3].cash: must be between 1 and 1000000, found 1000000000000"},
      {"negative fare", [](json& d) { d["cities"][1]["cityPath"][0]["cash"] = -20; },
       "assets/catalogue.json: cities[1].cityPath[0].cash: must be between 1 and 1000000, found -20"},
      {"fractional distance", [](json& d) { d["cities"][0]["cityPath"][0]["pathDistane"] = 2.5; },
       "assets/catalogue.json: cities[0].cityPath[0].pathDistane: expected a whole number, found 2.5"},
      {"missing shown time", [](json& d) { d["cities"][0]["cityPath"][0].erase("gameShowTime"); },
       "assets/catalogue.json: cities[0].cityPath[0]: missing 'gameShowTime'"},
      {"misspelt key", [](json& d) { d["cities"][0]["cityPath"][0]["gametime"] = 10; },
       "assets/catalogue.json: cities[0].cityPath[0]: unknown key 'gametime'"},
      {"one mid stop twice", [](json& d) { d["cities"][0]["cityPath"][0]["midStop2"] = route0(d)["midStop1"]; },
       "assets/catalogue.json: cities[0].cityPath[0].midStop2: the same stop as midStop1; a route has two different "
       "mid stops"},
      {"three routes", [](json& d) { d["cities"][1]["cityPath"].erase(0); },
       "assets/catalogue.json: cities[1].cityPath: 3 routes, exactly 4 needed"},
      {"shared path group", [](json& d) { d["cities"][1]["pathPointsObject"][0] = "madrid_1"; },
       "assets/catalogue.json: cities[1].pathPointsObject[0]: path group 'madrid_1' already belongs to another route"},
      {"waypoint off the map", [](json& d) { d["cities"][0]["cityPath"][0]["distanceWaypoints"][0] = {1e6, 0, 0}; },
       "assets/catalogue.json: cities[0].cityPath[0].distanceWaypoints[0][0]: must be between -1500 and 1500, found "
       "1000000"},
  };
  // The source string is a label for the messages; the content to parse comes from the text passed
  // beside it.
  expectRefused(assetJson(kCatalogueFile), cases, "assets/catalogue.json", parseCatalogue);
}

// Feeds raw text, because a json value cannot hold an unclosed list or a comment. Columns count
// from 1: the first text has 12 characters, so its end is met at column 13. With forty opening
// brackets the 33rd is the first beyond 32 levels, hence column 33.
TEST(LoaderErrors, TextThatIsNotAUsableDocument) {
  const struct {
    std::string text;
    // An unclosed comment is reported where it opens, column 9, and not at the end of the text.
    // The number 1e400 is too large for a double, yet the refusal is about its type, a number
    // where a list belongs.
    std::string message;
  } cases[] = {
      {"{\"cities\": [", "cat.json: not valid JSON: line 1, column 13: unexpected end of the document"},
      {std::string(40, '[') + std::string(40, ']'), "cat.json: not valid JSON: line 1, column 33: nested deeper than 32 levels"},
      // No comment form hides brackets from the depth limit: the parser itself counts them.
      {"//x\r" + std::string(200000, '['), "cat.json: not valid JSON: line 1, column 37: nested deeper than 32 levels"},
      {"/*]]]*/" + std::string(33, '['), "cat.json: not valid JSON: line 1, column 40: nested deeper than 32 levels"},
      {"[\"]]]\"," + std::string(32, '['), "cat.json: not valid JSON: line 1, column 39: nested deeper than 32 levels"},
      {"{\"a\": 1 /* open", "cat.json: not valid JSON: line 1, column 9: a comment is not closed"},
      {"[]", "cat.json: expected an object, found a list"},
      {"{\"cities\": 1e400}", "cat.json: cities: expected a list, found a number"},
      {"{\"cities\": \"\xff\"}", "cat.json: not valid JSON: line 1, column 13: text is not valid UTF-8"},
      {"", "cat.json: not valid JSON: line 1, column 1: unexpected end of the document"},
  };
  for (const auto& c : cases) {
    // One of the texts holds 200000 brackets; the first 20 characters are enough to recognise a
    // case.
    SCOPED_TRACE(c.text.substr(0, 20));
    // No file called cat.json is needed, as the text is handed over directly.
    const auto result = parseCatalogue(c.text, "cat.json");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.message);
  }
}

// Puts one wrong thing of each kind in a scratch folder and loads it by path. nowhere.json is
// deliberately not created, which gives the "no such file" case.
TEST(LoaderErrors, SomethingOtherThanAFileInADataFilesPlaceIsNamed) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("citybus-loader-" + std::to_string(::getpid()));
  // Clears what an interrupted run with the same process id may have left; mkfifo below fails if
  // its path already exists.
  std::filesystem::remove_all(dir);
  // Creates the scratch folder and, inside it, a folder whose name looks like a data file.
  std::filesystem::create_directories(dir / "folder.json");
  // Opening a pipe for reading normally blocks until something opens it for writing, so a loader
  // that opened this path before checking its kind could hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  // Reading /dev/zero has no end. The expected message speaks of a device and not of a link, so
  // the link has to be followed when the kind is checked.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  // 16u << 20 is 16777216 bytes, and the one extra space makes the file the smallest that is over
  // 16 MiB. The stream is a temporary, so it is flushed and closed at the end of this statement,
  // before anything is loaded.
  std::ofstream(dir / "huge.json") << std::string((16u << 20) + 1, ' ');
  const struct {
    const char* file;
    const char* problem;
  } cases[] = {
      {"nowhere.json", "no such file"},
      {"folder.json", "is a folder, not a file"},
      {"pipe.json", "is a pipe (FIFO), not a file"},
      {"zero.json", "is a device, not a file"},
      {"huge.json", "larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = dir / c.file;
    // The message is put together at run time because the scratch folder differs by machine and
    // process. EXPECT lets the loop go on after a mismatch and the clean-up below still run.
    EXPECT_EQ(loadCatalogue(path).error(), path.string() + ": " + c.problem);
  }
  // Removes the link itself, not the device it points to.
  std::filesystem::remove_all(dir);

}

// Besides ranges, these cases fix how the two lists in the store belong together: "buses" and
// "store" need the same length and the same names in the same order. Erasing one of four buses
// gives 3 against 4, and swapping buses 1 and 2 is reported at the first position that differs,
// buses[1].
TEST(LoaderErrors, Store) {
  const std::vector<Case> cases = {
      {"first route not free", [](json& d) { d["routePrices"][0] = 100; },
       "assets/store.json: routePrices[0]: route 1 is always unlocked, so its price must be 0"},
      {"three route prices", [](json& d) { d["routePrices"].erase(3); },
       "assets/store.json: routePrices: 3 prices, exactly 4 needed"},
      {"negative bus price", [](json& d) { d["store"][1]["_Price"] = -5; },
       "assets/store.json: store[1]._Price: must be between 0 and 10000000, found -5"},
      {"first bus not free", [](json& d) { d["store"][0]["_Price"] = 10; },
       "assets/store.json: store[0]._Price: bus 0 is owned from the first start, so its price must be 0"},
      {"bar over full", [](json& d) { d["store"][2]["speed"] = 1.5; },
       "assets/store.json: store[2].speed: must be between 0 and 1, found 1.5"},
      {"empty store", [](json& d) { d["store"] = json::array(); },
       "assets/store.json: store: 0 buses, at least 1 needed"},
      {"bus list shorter than the store", [](json& d) { d["buses"].erase(3); },
       "assets/store.json: buses: 3 buses but the store lists 4; the gameplay bus list and the store match one to one"},
      {"bus list in another order", [](json& d) { std::swap(d["buses"][1], d["buses"][2]); },
       "assets/store.json: buses[1].name: \"Express Line\" but store[1] is \"City Link\"; the two lists keep the same "
       "order"},
      {"six boarding waypoints", [](json& d) { d["buses"][0]["layout"]["wayPoints"].push_back({0, 0.6, -1}); },
       "assets/store.json: buses[0].layout.wayPoints: 6 waypoints, exactly 5 needed"},
      {"boarding waypoints too close for the walker to count", [](json& d) { d["buses"][0]["layout"]["wayPoints"][1] = {2.6, 0.15, 3.8}; },
       "assets/store.json: buses[0].layout.wayPoints[1]: stands closer than 1.20 m to the waypoint before it; the walker "
       "would skip it"},
      {"four seats",
       [](json& d) {
         // Removes seats from the end until four are left, however many the bus has now, so the
         // count falls below the minimum of six without touching the seats that stay.
         auto& s = d["buses"][2]["layout"]["seats"];
         while (s.size() > 4) s.erase(s.size() - 1);
       },
       "assets/store.json: buses[2].layout.seats: 4 seats, at least 6 needed"},
      {"seat outside the body", [](json& d) { d["buses"][1]["layout"]["seats"][0] = {3, 0.6, 0}; },
       "assets/store.json: buses[1].layout.seats[0]: outside the bus body"},
      {"driver point inside the bus", [](json& d) { d["buses"][0]["layout"]["driverPoint"] = {0.5, 0, 3.8}; },
       "assets/store.json: buses[0].layout.driverPoint: must stand beside the bus on its right (kerb) side"},
      {"absurd mass", [](json& d) { d["buses"][3]["vehicle"]["massKg"] = 1e9; },
       "assets/store.json: buses[3].vehicle.massKg: must be between 1000 and 40000, found 1000000000"},
  };
  // parseStore also wants the walk limits, while expectRefused calls its parser with text and
  // source alone; the lambda supplies the third argument. The limits come from the game's own
  // function, so the test holds no second copy of them.
  expectRefused(assetJson(kStoreFile), cases, "assets/store.json", [](std::string_view text, std::string_view source) {
    return parseStore(text, source, game::boardingWalkLimits());
  });
}

// Starts from a small made-up world instead of the one in the assets. The indices in the messages
// depend on its lists: a new road is roads[12] because there are twelve already, and a new loop is
// traffic[1] because there is one. Adding an entry to that fixture moves these numbers.
TEST(LoaderErrors, World) {
  // Builds an otherwise ordinary road between two nodes, so that where it runs is the fault and
  // not its lanes or width.
  const auto road = [](const char* from, const char* to) {
    return json{{"from", from}, {"to", to}, {"lanes", 2}, {"laneWidth", 3.5}};
  };
  // Many edits also upset something further on, so the cases depend on which check speaks first.
  // Worked distances: a second vehicle at offset 10 leaves 10 m to the one at the start, under the
  // required 20; at offset 1300 it lies beyond a loop of 1200 m.
  const std::vector<Case> cases = {
      {"unknown district", [](json& d) { d["districts"][0]["name"] = "Paris"; },
       "world.json: districts[0].name: \"Paris\" is not one of the five city names"},
      {"district twice", [](json& d) { d["districts"][4]["name"] = "Rome"; },
       "world.json: districts[4].name: \"Rome\" is already districts[3]"},
      {"overlapping districts", [](json& d) { d["districts"][4]["min"] = {-200, -150}; },
       "world.json: districts[4]: overlaps districts[3] (Rome)"},
      {"unknown look", [](json& d) { d["districts"][1]["look"] = "rain"; },
       "world.json: districts[1].look: must be \"snow\" or \"forest\", found \"rain\""},
      {"raised node", [](json& d) { d["nodes"][4]["position"][1] = 2; },
       "world.json: nodes[4].position: roads lie on the ground: y must be 0, found 2"},
      {"node id twice", [](json& d) { d["nodes"][1]["id"] = "sw"; }, "world.json: nodes[1].id: node 'sw' appears twice"},
      {"road to nowhere", [](json& d) { d["roads"][0]["to"] = "zz"; }, "world.json: roads[0].to: no node 'zz'"},
      {"five lanes", [](json& d) { d["roads"][3]["lanes"] = 5; },
       "world.json: roads[3].lanes: must be between 1 and 4, found 5"},
      {"crossing without a junction",
       [&](json& d) {
         // The new road keeps x at -150 while z runs from -450 to -150, which takes it across
         // roads[0] away from any shared node. Both ends have to be listed as nodes, or the road
         // would be refused for naming an unknown one, as 'zz' is above.
         d["nodes"].push_back({{"id", "x1"}, {"position", {-150, 0, -450}}});
         d["nodes"].push_back({{"id", "x2"}, {"position", {-150, 0, -150}}});
         d["roads"].push_back(road("x1", "x2"));
       },
       "world.json: roads[12]: crosses roads[0] without a junction node"},
      {"cut-off corner",
       [](json& d) {
         // Collects the roads to keep in a new list, since erasing from the array while looping
         // over it would invalidate the iteration. The node 'ne' stays in the document but loses
         // all its roads, so it exists and cannot be reached.
         json kept = json::array();
         for (const auto& r : d["roads"]) {
           if (r["from"] != "ne" && r["to"] != "ne") kept.push_back(r);
         }
         d["roads"] = kept;
       },
       "world.json: nodes[8]: node 'ne' cannot be reached by road from 'sw'"},
      {"stop tag in lower case", [](json& d) { d["stops"][0]["tag"] = "start"; },
       "world.json: stops[0].tag: must be \"Start\", \"Finish\" or \"Mid\", found \"start\""},
      {"first stop without its marker at child 1", [](json& d) { d["stops"][0]["layout"] = "end"; },
       "world.json: stops[0].layout: a \"Start\" stop needs its parking marker as child 1; layout 'end' differs"},
      {"final stop without its marker at child 0", [](json& d) { d["stops"][5]["layout"] = "start"; },
       "world.json: stops[5].layout: a \"Finish\" stop needs its parking marker as child 0; layout 'start' differs"},
      {"mid stop without a walk out", [](json& d) { d["stopLayouts"]["end"].erase("wayPoints"); },
       "world.json: stops[4].layout: a \"Mid\" stop needs at least 3 waypoints for the passengers leaving there; "
       "layout 'end' has 0"},
      {"lane beyond the road", [](json& d) { d["stops"][4]["lane"] = 2; },
       "world.json: stops[4].lane: lane 2 but the road has 2 lanes each way"},
      {"stop in a junction", [](json& d) { d["stops"][4]["distance"] = 5; },
       "world.json: stops[4].distance: the stop's trigger must stay clear of the junctions: between 16 and 284 m on "
       "this road, found 5"},
      {"stop on a missing road", [](json& d) { d["stops"][4]["road"] = {"sw", "c"}; },
       "world.json: stops[4].road: no road from 'sw' to 'c'"},
      {"stops on top of each other", [](json& d) { d["stops"][4]["distance"] = 195; },
       "world.json: stops[5]: its trigger overlaps that of stops[4] ('mid_a')"},
      {"two drop places", [](json& d) { d["stopLayouts"]["end"]["children"][3]["role"] = "sign"; },
       "world.json: stopLayouts.end.children: 2 drop places, at least 3 needed"},
      {"two children",
       [](json& d) {
         auto& c = d["stopLayouts"]["start"]["children"];
         // The higher index goes first. Erasing child 2 first would move child 3 down into its
         // place, and index 3 would then be out of range. Children 0 and 1 remain, one fewer than
         // the minimum of three.
         c.erase(3);
         c.erase(2);
       },
       "world.json: stopLayouts.start.children: 2 children, at least 3 needed"},
      {"marker beside the stop", [](json& d) { d["stopLayouts"]["end"]["children"][0]["position"] = {3, 0.02, 0}; },
       "world.json: stopLayouts.end.children[0].position: the marker must cover the stop's reference point (within 1.5 m)"},
      {"drop place on the road", [](json& d) { d["stopLayouts"]["end"]["children"][1]["position"] = {1, 0.15, 0}; },
       "world.json: stops[4]: child 1 ('Drop1') of stop 'mid_a' stands on the road"},
      {"extra passengers appear on the road",
       [](json& d) { d["stopLayouts"]["start"]["children"][0]["position"] = {4, 0.15, -3}; },
       "world.json: stops[0]: an extra passenger of stop 'madrid_start' stands on the road"},
      {"two waiting places", [](json& d) { d["passengerGroup"]["waitingPlaces"].erase(2); },
       "world.json: passengerGroup.waitingPlaces: 2 waiting places, at least 3 needed"},
      {"cities out of order", [](json& d) { d["cities"][0]["name"] = "Berlin"; },
       "world.json: cities[0].name: \"Berlin\" where \"Madrid\" belongs (catalogue order)"},
      {"first stop is a mid stop", [](json& d) { d["cities"][0]["pessengerPickPoint"] = "mid_a"; },
       "world.json: cities[0].pessengerPickPoint: stop 'mid_a' is tagged \"Mid\"; a first stop is \"Start\""},
      {"first stop in another city", [](json& d) { d["cities"][0]["pessengerPickPoint"] = "berlin_start"; },
       "world.json: cities[0].pessengerPickPoint: stop 'berlin_start' stands in Berlin, not in Madrid"},
      {"two cities share a first stop", [](json& d) { d["cities"][1]["pessengerPickPoint"] = "madrid_start"; },
       "world.json: cities[1].pessengerPickPoint: stop 'madrid_start' is already another city's"},
      {"bus facing the oncoming traffic", [](json& d) { d["cities"][0]["busStartSpwan"]["heading"] = 270; },
       "world.json: cities[0].busStartSpwan: the bus must start on the right-hand side of a road, facing along it"},
      {"driver in the road", [](json& d) { d["cities"][0]["driverSpwan"]["position"] = d["cities"][0]["busStartSpwan"]["position"]; },
       "world.json: cities[0].driverSpwan: the driver stands on the road"},
      {"route path with a gap", [](json& d) { d["routePaths"][0]["nodes"] = {"sw", "c"}; },
       "world.json: routePaths[0].nodes[1]: no road from 'sw' to 'c'"},
      {"route path turning round", [](json& d) { d["routePaths"][0]["nodes"] = {"sw", "s", "sw"}; },
       "world.json: routePaths[0].nodes[2]: turns back at 's'; a bus does not turn round in a junction"},
      {"open traffic loop", [](json& d) { d["traffic"][0]["nodes"] = {"c", "n", "ne"}; },
       "world.json: traffic[0].nodes: no road from 'ne' to 'c' to close the loop"},
      {"traffic lane beyond the road", [](json& d) { d["traffic"][0]["lane"] = 2; },
       "world.json: traffic[0].lane: lane 2 but the road from 'c' to 'n' has 2 lanes each way"},
      {"vehicles bumper to bumper", [](json& d) { d["traffic"][0]["vehicles"][1]["offset"] = 10; },
       "world.json: traffic[0].vehicles[0]: starts 10 m behind vehicles[1]; keep at least 20 m between vehicles"},
      {"vehicle past the loop's end", [](json& d) { d["traffic"][0]["vehicles"][1]["offset"] = 1300; },
       "world.json: traffic[0].vehicles[1].offset: beyond the loop's 1200 m"},
      {"unknown vehicle", [](json& d) { d["traffic"][0]["vehicles"][0]["kind"] = "bike"; },
       "world.json: traffic[0].vehicles[0].kind: must be \"car\", \"taxi\", \"van\" or \"truck\", found \"bike\""},
      {"loops that meet",
       [](json& d) {
         // Copying the existing loop gives valid lanes and vehicles for free; the new id and node
         // list are all that differ. The new loop visits 'c' as its third node, hence nodes[2] in
         // the message.
         json loop = d["traffic"][0];
         loop["id"] = "west";
         loop["nodes"] = {"sw", "w", "c", "s"};
         d["traffic"].push_back(loop);
       },
       "world.json: traffic[1].nodes[2]: node 'c' is also on traffic[0]; loops that meet can block each other for good"},
      {"building on the street", [](json& d) { d["buildings"][0]["center"] = {0, 10, 0}; },
       "world.json: buildings[0]: stands on the road or its pavement"},
      {"oversized kerb", [](json& d) { d["kerbs"][0]["size"] = {250, 0.45, 100}; },
       "world.json: kerbs[0].size: more than 100 m from the centre to a side; cut it into smaller boxes"},
      {"tree in the road", [](json& d) { d["trees"][0]["position"] = {0, 0, 150}; }, "world.json: trees[0]: stands on the road"},
      {"lamp inside a building", [](json& d) { d["lamps"][0]["position"] = {200, 0.15, 200}; },
       "world.json: lamps[0]: stands inside buildings[0]"},
  };
  // parseWorld takes text and source alone, so it can be passed as it is.
  expectRefused(test::smallWorld(), cases, "world.json", parseWorld);
}

// Files that are each sound but do not fit together.
TEST(LoaderErrors, FilesThatDisagree) {
  // These paths go into the messages as prefixes, and a message about one file can name another: a
  // missing stop is reported in the catalogue "in assets/world.json".
  const ContentSources sources{"assets/catalogue.json", "assets/store.json", "assets/world.json"};
  // Like Case, but the edit may reach all three documents, since the fault lies between them. Each
  // document must still be accepted on its own after the edit.
  struct Together {
    const char* what;
    // Parameters a case does not touch are left unnamed, which shows at a glance which file is
    // being changed.
    std::function<void(json& catalogue, json& store, json& world)> breakIt;
    std::string message;
  };
  const std::vector<Together> cases = {
      {"final stop is a mid stop",
       [](json& c, json&, json&) { c["cities"][0]["cityPath"][0]["pessengerDropPoint"] = "madrid_1_mid1"; },
       "assets/catalogue.json: cities[0].cityPath[0].pessengerDropPoint: stop 'madrid_1_mid1' is tagged \"Mid\"; a "
       "final stop is \"Finish\""},
      {"destination elsewhere", [](json& c, json&, json&) { c["cities"][0]["cityPath"][0]["endCityName"] = "Rome"; },
       "assets/catalogue.json: cities[0].cityPath[0].pessengerDropPoint: stop 'madrid_1_finish' stands in London, not "
       "in the destination Rome"},
      {"unknown mid stop", [](json& c, json&, json&) { c["cities"][0]["cityPath"][0]["midStop1"] = "nowhere"; },
       "assets/catalogue.json: cities[0].cityPath[0].midStop1: no stop 'nowhere' in assets/world.json"},
      {"unknown path group", [](json& c, json&, json&) { c["cities"][0]["pathPointsObject"][0] = "nowhere"; },
       "assets/catalogue.json: cities[0].pathPointsObject[0]: no route path 'nowhere' in assets/world.json"},
      {"path groups swapped",
       [](json& c, json&, json&) { std::swap(c["cities"][0]["pathPointsObject"][0], c["cities"][0]["pathPointsObject"][1]); },
       "assets/catalogue.json: cities[0].pathPointsObject[0]: route path 'madrid_2' does not drive past midStop1 "
       "'madrid_1_mid1' in order"},
      {"waypoint inside a block",
       [](json& c, json&, json&) { c["cities"][1]["cityPath"][2]["distanceWaypoints"][0] = {-150, 0, -150}; },
       "assets/catalogue.json: cities[1].cityPath[2].distanceWaypoints[0]: not on a road"},
      {"driver facing away from the bus",
       [](json&, json&, json& w) {
         // Turns the driver round relative to the heading in the file, so the case holds for
         // whatever heading is set there. The value is taken out as a double because a json value
         // has no subtraction.
         w["cities"][0]["driverSpwan"]["heading"] = w["cities"][0]["driverSpwan"]["heading"].get<double>() - 180;
       },
       "assets/world.json: cities[0].driverSpwan: walking ahead 15 m from here the driver misses the DriverPoint of bus "
       "0 ('Metro Midi')"},
      {"one bus's DriverPoint out of reach", [](json&, json& s, json&) { s["buses"][2]["layout"]["driverPoint"][2] = 8; },
       "assets/world.json: cities[0].driverSpwan: walking ahead 15 m from here the driver misses the DriverPoint of bus "
       "2 ('Express Line')"},
      {"lamp in the driver's way",
       [](json&, json&, json& w) {
         // The lamp is placed relative to where the bus starts, so moving the start in the world
         // file moves the lamp with it.
         const auto& bus = w["cities"][0]["busStartSpwan"]["position"];
         // Appended last, it gets index 128 because the world file lists 128 lamps. Adding or
         // removing a lamp there changes the number expected in the message.
         w["lamps"].push_back({{"position", {bus[0].get<double>() + 4.5, 0.15, bus[2].get<double>() + 3.8}}, {"heading", 0}});
       },
       "assets/world.json: cities[0].driverSpwan: lamps[128] stands between the driver and bus 0 ('Metro Midi')"},
      {"waiting place far from the door",
       [](json&, json&, json& w) { w["passengerGroup"]["waitingPlaces"][0]["position"] = {-20, 0, 0}; },
       "assets/world.json: cities[0].pessengersSpwan: waiting place 0 is 21 m from the door of bus 0 ('Metro Midi') at "
       "stop 'madrid_start'; at most 15 m"},
  };
  for (const Together& t : cases) {
    SCOPED_TRACE(t.what);
    // All three are built anew for each case, as an edit may have changed any of them.
    json c = assetJson(kCatalogueFile), s = assetJson(kStoreFile), w = assetJson(kWorldFile);
    t.breakIt(c, s, w);
    const auto catalogue = parseCatalogue(c.dump(), sources.catalogue);
    const auto store = parseStore(s.dump(), sources.store, game::boardingWalkLimits());
    const auto world = parseWorld(w.dump(), sources.world);
    // crossCheck below is given the contents of all three results, so each must hold a value. A
    // failure here means the edit broke one file by itself, and such a case belongs with the tests
    // above. The errors are printed one after another to show which file it was.
    ASSERT_TRUE(catalogue.ok() && store.ok() && world.ok()) << catalogue.error() << store.error() << world.error();
    EXPECT_EQ(crossCheck(*catalogue, *store, *world, sources).value_or("accepted"), t.message);
  }
}

}  // namespace
}  // namespace content
