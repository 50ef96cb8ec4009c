// `citybus --check-data DIR` on folders a city maker might hand it: every problem on a line of
// its own naming the file and the entry, a non-zero exit on any, and a trip played on sound data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game_run.h"

namespace {

namespace fs = std::filesystem;
using game_run::CommandLine;
using game_run::Outcome;
using game_run::run;
using nlohmann::json;

// Each test runs the game binary with --check-data on a folder and judges it by exit code and
// printed text. folder() reads the shipped JSON files, passes them through the test's edit
// callback and writes the result into the test's temporary folder, so a test states just what it
// breaks. Expected messages are built from that same folder path, because the game prints the path
// it was given. has() finds the wanted messages and lines() counts them all, so an unexpected
// extra message fails a test too.
class CheckData : public CommandLine {
 protected:
  // A copy of the shipped data with `edit` applied to each file's JSON.
  fs::path folder(const std::function<void(json& catalogue, json& store, json& world)>& edit) const {
    const fs::path out = dir / "city";
    fs::create_directories(out);
    json files[3];
    const char* names[3] = {"catalogue.json", "store.json", "world.json"};
    for (int i = 0; i < 3; ++i) {
      std::ifstream in(fs::path(CITYBUS_DATA_SOURCE) / names[i]);
      // Comments in the shipped files are accepted, and a file that cannot be parsed throws here,
      // failing the test before any edit is made.
      files[i] = json::parse(in, nullptr, true, true);
    }
    edit(files[0], files[1], files[2]);
    // The temporary stream closes at the end of each statement, so the files are complete on disk
    // before the game starts.
    for (int i = 0; i < 3; ++i) std::ofstream(out / names[i]) << files[i].dump(1);
    return out;
  }
  // A closing newline does not begin another line: "a\nb\n" counts 2, and so does "a\nb".
  static int lines(const std::string& text) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
};

TEST_F(CheckData, TheShippedDataLoadsAndEveryCityAndBusIsPlayed) {
  // Seven trips are built: the sanitizer build takes its time over them.
  const Outcome r = run(game("--check-data " CITYBUS_DATA_SOURCE), 600);
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("the game can use this data (each city and each bus played for 30 frames)")) << r.output;
  // The success message stands alone, so a warning printed beside it fails the test.
  EXPECT_EQ(lines(r.output), 1) << r.output;
}

TEST_F(CheckData, EveryProblemIsNamedOnALineOfItsOwn) {
  const fs::path city = folder([](json& catalogue, json& store, json& world) {
    catalogue["cities"][0]["cityPath"][0]["gameTime"] = 0;
    catalogue["cities"][2]["cityPath"][3]["cash"] = -5;
    store["buses"][1]["vehicle"]["engineForceN"] = 1e-50;
    // 1e-50 is above 0 as a double but becomes 0 as a float, so it gets the "too small to hold"
    // wording. The same number for engineForceN is simply below that field's minimum of 1.
    world["trees"][0]["height"] = 1e-50;
    world["trees"][3]["kind"] = "palm";
    world["buildings"][2]["size"] = {0, 5, 5};
  });
  const std::string c = (city / "catalogue.json").string(), s = (city / "store.json").string(),
                    w = (city / "world.json").string();
  const Outcome r = run(game("--check-data " + city.string()));
  EXPECT_EQ(r.exit, 1) << r.output;
  // Most fragments end in a newline so that the whole value is matched: without it, "found 0"
  // would also accept "found 0.5".
  for (const std::string& line : {
           c + ": cities[0].cityPath[0].gameTime: must be above 0 and at most 86400, found 0\n",
           c + ": cities[2].cityPath[3].cash: must be between 1 and 1000000, found -5\n",
           s + ": buses[1].vehicle.engineForceN: must be between 1 and 200000, found 1e-50\n",
           w + ": buildings[2].size[0]: must be above 0 and at most 400, found 0\n",
           w + ": trees[0].height: must be above 0 and at most 60, found 1e-50, too small to hold\n",
           w + ": trees[3].kind: must be \"pine\", \"broadleaf\" or \"snowpine\", found \"palm\"\n",
           city.string() + ": 6 problems; the game would not start with this data\n",
       }) {
    EXPECT_TRUE(r.has(line)) << line << "\nin:\n" << r.output;
  }
  // Six problems and the closing summary make seven lines.
  EXPECT_EQ(lines(r.output), 7) << r.output;
}

// Nodes and store entries are referred to by other entries. The four faults must give four
// messages and a summary, five lines in all, with no follow-on complaint from the entries that use
// them.
TEST_F(CheckData, FaultyEntriesOthersDependOnAreAllNamedWithoutTheirEchoes) {
  const fs::path city = folder([](json&, json& store, json& world) {
    world["nodes"][2]["position"][1] = 5;
    world["nodes"][7]["position"][1] = -1;
    store["store"][1]["speed"] = 2;
    store["store"][3]["_Name"] = "";
  });
  const std::string s = (city / "store.json").string(), w = (city / "world.json").string();
  const Outcome r = run(game("--check-data " + city.string()));
  EXPECT_EQ(r.exit, 1) << r.output;
  for (const std::string& line : {
           s + ": store[1].speed: must be between 0 and 1, found 2\n",
           s + ": store[3]._Name: ",
           w + ": nodes[2].position: roads lie on the ground: y must be 0, found 5\n",
           w + ": nodes[7].position: roads lie on the ground: y must be 0, found -1\n",
           city.string() + ": 4 problems",
       }) {
    EXPECT_TRUE(r.has(line)) << line << "\nin:\n" << r.output;
  }
  EXPECT_EQ(lines(r.output), 5) << "nothing about the roads or buses that use them: " << r.output;
}

TEST_F(CheckData, AMissingFileOrAFolderInItsPlaceIsNamedWithTheOthersStillChecked) {
  const fs::path city = folder([](json&, json&, json& world) { world["lamps"][1]["heading"] = 400; });
  fs::remove(city / "store.json");
  // The file has to go first, since a directory cannot be created over it.
  fs::remove(city / "catalogue.json");
  fs::create_directory(city / "catalogue.json");
  const Outcome r = run(game("--check-data " + city.string()));
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_TRUE(r.has((city / "catalogue.json").string() + ": is a folder, not a file\n")) << r.output;
  EXPECT_TRUE(r.has((city / "store.json").string() + ": no such file\n")) << r.output;
  EXPECT_TRUE(r.has((city / "world.json").string() + ": lamps[1].heading: must be between 0 and 360, found 400\n"))
      << r.output;
  // One problem for each file: a fault in one must not end the check before the others are read.
  EXPECT_TRUE(r.has("3 problems")) << r.output;
}

}  // namespace
