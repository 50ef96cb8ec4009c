// The game's own files against what a user or a hostile tester puts in their way: the files it
// writes for the user, the store it keeps, and runs that must stop where they were told to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game_run.h"
#include "platform/log/log.h"
#include "platform/storage/open_save_store.h"

namespace {

namespace fs = std::filesystem;
using game_run::CommandLine;
using game_run::Outcome;
using game_run::readAll;
using game_run::run;

// These tests place something awkward where the game reads or writes, run the binary, then check
// that the thing is still there and that the message names it. A Plant pairs a way to create such
// an obstacle with the words the game must use for it, so one loop can try them all against
// several flags. kindAt() describes a path before and after a run, to show that it was not
// replaced. The save store tests also open the store in this process, to fill it, hold it against
// the game or read back what was kept. Some blocks reuse one store, so their order matters.
struct Plant {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* problem;
  // Creating a device node takes privileges an ordinary user lacks. Entries that leave this out
  // get false and run for everyone.
  bool needsRoot = false;
};

// What may stand where the game is told to write: none of it is written to, replaced or waited on.
std::vector<Plant> notAFileOfTheUsers(const fs::path& userFile) {
  // The link entry captures userFile by value, since its function is called after this one has
  // returned and must not depend on the caller's reference.
  return {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a pipe (FIFO), not a file"},
      {"a device node (as /dev/full)",
       [](const fs::path& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 7)), 0); },
       "is a device, not a file", true},
      {"a link to the user's file", [userFile](const fs::path& p) { fs::create_symlink(userFile, p); },
       "is a symbolic link, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
  };
}

// The entry itself is examined, not what a link leads to. The link test comes first and includes
// the target, so a link pointed elsewhere also shows as a change. Kinds not listed, such as a
// socket, read as "nothing".
std::string kindAt(const fs::path& p) {
  const auto st = fs::symlink_status(p);
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(p).string();
  if (fs::is_fifo(st)) return "fifo";
  if (fs::is_character_file(st)) return "device";
  if (fs::is_directory(st)) return "folder";
  if (fs::is_regular_file(st)) return "file";
  return "nothing";
}

TEST_F(CommandLine, OutputTargetsThatAreNotARegularFileAreRefusedAndLeftAsTheyAre) {
  const fs::path userFile = dir / "notes.txt";
  std::ofstream(userFile) << "the user's notes";
  for (const char* flag : {"--screenshot", "--frame-times", "--frame-stats"}) {
    for (const Plant& plant : notAFileOfTheUsers(userFile)) {
      SCOPED_TRACE(std::string(flag) + " at " + plant.name);
      // Only the device case is skipped without root; the others still run.
      if (plant.needsRoot && ::geteuid() != 0) continue;
      const fs::path target = dir / "target";
      fs::remove_all(target);
      plant.make(target);
      // A failed ASSERT inside make() returns from that function alone, so the test has to stop
      // itself here.
      if (HasFatalFailure()) return;
      const std::string before = kindAt(target);
      const Outcome r = run(game("--headless --quiet --frames 2 " + std::string(flag) + " " + target.string()));
      EXPECT_EQ(r.exit, 2) << r.output;
      EXPECT_TRUE(r.has(std::string(flag) + " " + target.string() + " " + plant.problem)) << r.output;
      EXPECT_EQ(kindAt(target), before);
      // In the link case a write through the link would change this file while the link itself
      // looked untouched.
      EXPECT_EQ(readAll(userFile), "the user's notes");
    }
  }
  // A regular file of the user's is replaced whole, and so is a new name made.
  const fs::path stats = dir / "stats.json";
  std::ofstream(stats) << "old";
  const Outcome r = run(game("--headless --quiet --frames 2 --frame-stats " + stats.string()));
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_NE(readAll(stats).find("\"scenes\""), std::string::npos);
}

// The settings path is a link to a file kept elsewhere. Moving it aside would move the link, and
// writing defaults would replace the link or overwrite its target, so the game must do neither and
// still start.
TEST_F(CommandLine, ADamagedSettingsFileReachedThroughALinkIsReadButNeitherMovedNorReplaced) {
  const fs::path mine = dir / "my-settings.json";
  std::ofstream(mine) << "{\"window.width\": ";
  fs::create_symlink(mine, settings());
  const Outcome r = run(game("--headless --seconds 1"));
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("is damaged and cannot be moved aside")) << r.output;
  EXPECT_TRUE(r.has("is a symbolic link, not a file")) << r.output;
  EXPECT_TRUE(fs::is_symlink(settings()));
  EXPECT_EQ(readAll(mine), "{\"window.width\": ");
  EXPECT_TRUE(asides().empty());
}

TEST_F(CommandLine, AResetMovesOnlyAStoreOfThisGame) {
  const fs::path home = dir / "home";
  fs::create_directories(home / "Documents");
  std::ofstream(home / "Documents" / "letter.txt") << "keep";
  std::ofstream(dir / "notes.txt") << "the user's notes";
  const fs::path store = dir / "save.db";
  {
    eng::Log log;
    // The opened store is a temporary, closed at the end of this statement, so the game finds the
    // file free.
    eng::openSaveStore(store, log).store->write("TotalCash", 777);
  }
  fs::create_symlink(store, dir / "link.db");
  const struct {
    fs::path target;
    const char* message;
  } refused[] = {
      {home, "is a folder, not a file; only a save store of this game is moved"},
      {dir / "notes.txt", "is not a save store of this game; it was left as it is"},
      {dir / "link.db", "is a symbolic link, not a file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.target.string());
    const Outcome r = run(game("--reset-save --save-file " + c.target.string()));
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_TRUE(r.has(c.target.string() + " " + c.message)) << r.output;
  }
  EXPECT_EQ(readAll(home / "Documents" / "letter.txt"), "keep");
  EXPECT_EQ(readAll(dir / "notes.txt"), "the user's notes");
  EXPECT_TRUE(fs::is_symlink(dir / "link.db"));

  const Outcome r = run(game("--reset-save --save-file " + store.string()));
  EXPECT_EQ(r.exit, 0) << r.output;
  // The new name is checked only up to ".reset-", as what follows is left open here.
  EXPECT_TRUE(r.has("The save store was moved to " + store.string() + ".reset-")) << r.output;
  EXPECT_FALSE(fs::exists(store));
}

// Store conflicts: the file named is not a store, another game holds it, or nothing can be written.
TEST_F(CommandLine, ProgressThatCannotBeKeptIsSaidEvenWithQuietAndFailsTheRun) {
  const fs::path store = dir / "save.db";
  // Creates the store if it is missing and sets its cash to 100.
  const auto makeStore = [&] {
    eng::Log log;
    eng::openSaveStore(store, log).store->write("TotalCash", 100);
  };
  // The store path comes last on purpose: adding " --seconds 30" gives another flag, while adding
  // "-new" gives the path of a store that does not exist yet.
  const std::string autoplay = "--headless --quiet --autoplay 1 --city 1 --route 1 --save-file " + store.string();

  {
    SCOPED_TRACE("a file the player named that is no store");
    std::ofstream(dir / "notes.txt") << "the user's notes";
    const Outcome r = run(game("--headless --quiet --seconds 1 --save-file " + (dir / "notes.txt").string()));
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_TRUE(r.has("is not a valid save store (file is not a database); it was left as it is")) << r.output;
    EXPECT_EQ(readAll(dir / "notes.txt"), "the user's notes");
    for (const auto& e : fs::directory_iterator(dir)) {
      // Any name that begins with notes.txt but is longer, such as notes.txt-journal, counts as
      // something added.
      EXPECT_FALSE(e.path().filename().string().rfind("notes.txt", 0) == 0 && e.path().filename() != "notes.txt")
          << "nothing moved aside or added beside it: " << e.path();
    }
  }
  {
    SCOPED_TRACE("another game holds the store");
    makeStore();
    eng::Log log;
    // The store stays open in this process while the game runs, which is what makes it "in use".
    auto running = eng::openSaveStore(store, log).store;
    const Outcome r = run(game(autoplay));
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_TRUE(r.has("is in use by another run of the game; quit it first")) << r.output;
    EXPECT_FALSE(r.has("trip 1")) << "no trip is played for earnings that would be lost";
    // The holder must still be able to write after the refused run. Its handle is then released so
    // that the store can be opened again, and the 150 read back shows the game changed nothing.
    running->write("TotalCash", 150);
    running.reset();
    EXPECT_EQ(eng::openSaveStore(store, log).store->read("TotalCash"), 150);
  }
  {
    SCOPED_TRACE("the disk is full for the whole run");
    // Writes past 0 blocks fail as on a full disk (EFBIG, with the signal ignored). The route's
    // choice is written long before the trip's cash: 30 s of it is enough.
    const Outcome r = run("trap \"\" XFSZ; ulimit -f 0; " + game(autoplay + " --seconds 30"));
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_TRUE(r.has("Could not save to " + store.string())) << r.output;
    EXPECT_TRUE(r.has(", not saved\n")) << "the report's cash was never kept: " << r.output;
    EXPECT_TRUE(r.has("citybus: this run's progress was not saved")) << r.output;
    eng::Log log;
    // 150 is the value left by the block above: the trip's earnings were not written, and the
    // older amount is intact.
    EXPECT_EQ(eng::openSaveStore(store, log).store->read("TotalCash"), 150);
  }
  {
    SCOPED_TRACE("a new store on a full disk");
    // Here the store has to be created, so the run fails on opening it. In the block above an
    // existing store opened and the later writes failed.
    const Outcome r = run("trap \"\" XFSZ; ulimit -f 0; " + game(autoplay + "-new"));
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_TRUE(r.has("cannot use " + store.string() + "-new")) << r.output;
  }
}

TEST_F(CommandLine, APipeWhereTheStoresJournalGoesNeitherHangsTheStartNorGoesUnsaid) {
  const fs::path folder = dir / "data" / "citybus";
  fs::create_directories(folder);
  // Opening a pipe can block until its other end is opened. The start would then hang on the
  // journal although save.db itself is in order.
  ASSERT_EQ(::mkfifo((folder / "save.db-journal").c_str(), 0600), 0);
  const Outcome r = run(game("--headless --quiet --seconds 1"));
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("Progress will not be kept after this run: cannot use " + (folder / "save.db").string() +
                    " (save.db-journal beside it is a pipe (FIFO), not a file)"))
      << r.output;
  EXPECT_TRUE(fs::is_fifo(folder / "save.db-journal"));
}

// The limits must win over work that would last far longer: 100000 trips, five trips in 60 frames,
// or the largest int as a frame count. The third case expects no particular text, and an empty
// fragment is found in any output.
TEST_F(CommandLine, HeadlessRunsStopAtTheFramesOrSecondsAskedForWhateverElseIsGoingOn) {
  const struct {
    const char* args;
    const char* said;
  } cases[] = {
      {"--autoplay 100000 --seconds 5", "ended: the run's limit of 5 s was reached"},
      {"--autoplay 5 --frames 60", "ended: the run's limit of 60 frames was reached"},
      {"--frames 2147483647 --seconds 0.001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto start = std::chrono::steady_clock::now();
    const Outcome r = run(game(std::string("--headless --quiet ") + c.args));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_TRUE(r.has(c.said)) << r.output;
    // 30 seconds is well under run()'s own limit of 60, so a slow stop is told apart from a hang.
    // The time includes starting the program and loading its data.
    EXPECT_LT(took, 30.0) << "the limit was not honoured";
  }
}

}  // namespace
