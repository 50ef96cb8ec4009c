// Finding the data folder: only where the game was built or installed, or where it is told.
#include "data/assets_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace content {
namespace {

namespace fs = std::filesystem;

// A private folder with a source tree, an install and a copy of the binary elsewhere.
class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("citybus-data-dir-test-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "usr" / "bin");
    std::ofstream(installedExe()) << "";
    // Both places are only named here; a test creates the data folders it wants with plant().
    places_.builtFrom = base_ / "src" / "assets";
    places_.installed = {{installedExe(), installed()}};
  }
  void TearDown() override { fs::remove_all(base_); }
  static void plant(const fs::path& dir) {
    fs::create_directories(dir);
    for (const char* f : {"catalogue.json", "store.json", "world.json"}) std::ofstream(dir / f) << "{}";
  }
  fs::path installedExe() const { return base_ / "usr" / "bin" / "citybus"; }
  fs::path installed() const { return base_ / "usr" / "share" / "citybus" / "assets"; }
  // Passes the private places, so the result does not depend on the paths this build was
  // configured with.
  DataDirFound find(DataDirRequest r) const { return findDataDir(r, places_); }

  fs::path base_;
  DataPlaces places_;
};

TEST_F(DataDir, ABuildReadsItsSourceTreeAndSaysSoWhenItFallsBackToTheInstall) {
  plant(installed());
  // A copy of the binary lying in a folder with planted data beside it: never read.
  plant(base_ / "tmp" / "assets");
  // Only the path matters; this binary is not created. Its folder is tmp/b/app, so ../../assets
  // from there is the tmp/assets planted above, and the search must still pass it over.
  const DataDirRequest copied{"", "", base_ / "tmp" / "b" / "app" / "citybus"};
  auto found = find(copied);
  ASSERT_TRUE(found.dir);
  EXPECT_EQ(*found.dir, installed());
  EXPECT_NE(found.fallback.find(places_.builtFrom.string()), std::string::npos) << found.fallback;
  EXPECT_NE(found.fallback.find("catalogue.json no such file"), std::string::npos) << found.fallback;

  // With the source tree filled in, it wins over the install that is still there, and the fallback
  // note must be empty.
  plant(places_.builtFrom);
  found = find(copied);
  EXPECT_EQ(found.dir, places_.builtFrom);
  EXPECT_EQ(found.fallback, "");
}

TEST_F(DataDir, AnInstalledGameReadsOnlyItsInstalledData) {
  plant(places_.builtFrom);
  const DataDirRequest installedGame{"", "", installedExe()};
  struct Case {
    const char* name;
    void (*breakIt)(const fs::path& catalogue);
    const char* problem;
  };
  // Each case gets the catalogue's path in an empty folder and puts something there, or nothing.
  // The pipe has to be told apart by its file type, because opening one to read would wait for a
  // writer.
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, "catalogue.json no such file"},
      {"a pipe", [](const fs::path& c) { ASSERT_EQ(::mkfifo(c.c_str(), 0600), 0); }, "catalogue.json is a pipe (FIFO), not a file"},
      {"a folder", [](const fs::path& c) { fs::create_directory(c); }, "catalogue.json is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(installed());
    fs::create_directories(installed());
    c.breakIt(installed() / "catalogue.json");
    const auto found = find(installedGame);
    EXPECT_FALSE(found.dir);  // no quiet fall back to the tree it was built from
    // store.json and world.json are missing too, yet the catalogue's problem must be the first
    // thing named after the folder.
    EXPECT_NE(found.error.find(installed().string() + " (installed): " + c.problem), std::string::npos) << found.error;
  }
  // The last case left a folder named catalogue.json, which plant() could not write over.
  fs::remove_all(installed());
  plant(installed());
  EXPECT_EQ(find(installedGame).dir, installed());
}

TEST_F(DataDir, AFolderNamedByOptionOrVariableIsTheOnlyOneTried) {
  plant(places_.builtFrom);
  const fs::path named = base_ / "mine";
  struct Case {
    const char* name;
    DataDirRequest request;
    const char* how;
  };
  // The source tree is filled, so a fall back would succeed and show up as a found folder. In the
  // third case the variable even points at it, and the option still has to win.
  const Case cases[] = {
      {"option", {named.string(), "", "x"}, "(--data)"},
      {"variable", {"", named.string(), "x"}, "(CITYBUS_DATA_DIR)"},
      {"option over variable", {named.string(), places_.builtFrom.string(), "x"}, "(--data)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away what the case before planted, so each one starts with the named folder missing.
    fs::remove_all(named);
    auto found = find(c.request);
    EXPECT_FALSE(found.dir);
    EXPECT_NE(found.error.find(named.string() + " " + c.how), std::string::npos) << found.error;
    plant(named);
    found = find(c.request);
    EXPECT_EQ(found.dir, named);
  }
}

TEST(DataDirConfigured, TheRunningTestFindsTheSourceTreesData) {
  const auto found = findDataDir();
  ASSERT_TRUE(found.dir) << found.error;
  EXPECT_EQ(*found.dir, fs::weakly_canonical(CITYBUS_SOURCE_DIR "/assets"));
  EXPECT_EQ(found.fallback, "");
}

}  // namespace
}  // namespace content
