// Finding the data folder: installed, beside a build folder, or the source tree.
#include "content/assets_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace content {
namespace {

namespace fs = std::filesystem;

// A private folder holding <base>/prefix/bin/citybus; nothing is written outside it.
class AssetsDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // and the removal clears what an earlier process with the same id left behind.
    base_ = fs::temp_directory_path() / ("citybus-assets-test-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "prefix" / "bin");
  }
  void TearDown() override { fs::remove_all(base_); }
  static void plant(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "catalogue.json") << "{}";
  }
  fs::path exe() const { return base_ / "prefix" / "bin" / "citybus"; }
  fs::path installed() const { return base_ / "prefix" / "share" / "citybus" / "assets"; }
  fs::path beside() const { return base_ / "assets"; }  // <exe dir>/../../assets

  fs::path base_;
};

TEST_F(AssetsDir, LooksWhereAnInstallOrABuildFolderPutsThemBeforeTheSourceTree) {
  const auto candidates = assetsDirCandidates(exe());
  ASSERT_EQ(candidates.size(), 3u);
  // Resolving folds any ".." in a candidate before the comparison; the weak form is needed because
  // neither folder has been created at this point.
  EXPECT_EQ(fs::weakly_canonical(candidates[0]), installed());
  EXPECT_EQ(fs::weakly_canonical(candidates[1]), beside());
  EXPECT_EQ(fs::weakly_canonical(candidates[2]), fs::weakly_canonical(CITYBUS_SOURCE_DIR "/assets"));
}

TEST_F(AssetsDir, TakesTheFirstFolderThatHoldsTheCatalogue) {
  fs::create_directories(installed());  // empty: does not count
  EXPECT_EQ(findAssetsDir(exe()), fs::weakly_canonical(CITYBUS_SOURCE_DIR "/assets"));
  // Folders are planted from the last choice to the first, so each new one has to win over a
  // folder that already counts: source tree, then beside the build, then installed.
  plant(beside());
  EXPECT_EQ(findAssetsDir(exe()), beside());
  plant(installed());
  EXPECT_EQ(findAssetsDir(exe()), installed());
}

TEST_F(AssetsDir, TheRunningTestFindsTheSourceTreesData) {
  const auto dir = findAssetsDir();
  ASSERT_TRUE(dir);
  // The catalogue alone makes a folder count, so another data file is checked too.
  EXPECT_TRUE(fs::is_regular_file(*dir / "world.json"));
}

}  // namespace
}  // namespace content
