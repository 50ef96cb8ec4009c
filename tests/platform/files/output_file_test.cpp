// The one rule for files the game writes for the user: a new name or a regular file, never
// through a pipe, device or link, and only ever a rename of a finished copy of its own.
#include "platform/files/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using OutputFileTest = test_support::TempFolder;

// Writes, refuses and sets aside real files in the fixture's folder, then reads the disk back to
// see what changed. Whole files go through eng::writeWholeFile, or in pieces through
// eng::OutputFile, where commit() makes the result appear at the target. The refusal tests put
// links, pipes and folders in the way and check both the message and that those entries survive.
// The last test covers eng::setAside, which keeps an existing file under a new name.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// symlink_status looks at the link itself, so a link whose target does not exist still counts.
bool isLink(const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }

// Counts direct entries of every kind, including links, pipes and folders, so a leftover working
// copy shows up as one too many.
int filesIn(const fs::path& folder) {
  return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(OutputFileTest, WritesANewNameOrReplacesARegularFileWhole) {
  EXPECT_EQ(eng::writeWholeFile(dir / "new.png", "picture"), "");
  EXPECT_EQ(readAll(dir / "new.png"), "picture");
  EXPECT_EQ(eng::writeWholeFile(dir / "new.png", "second"), "");
  EXPECT_EQ(readAll(dir / "new.png"), "second");

  // In pieces, past the buffer: nothing at the target until commit().
  eng::OutputFile out(dir / "times.csv");
  ASSERT_TRUE(out.ok()) << out.error();
  std::string expected;
  // The lines add up to 288,890 bytes, so the content cannot depend on one small write.
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "GamePlay," + std::to_string(i) + "\n";
    out.write(line);
    expected += line;
  }
  EXPECT_FALSE(fs::exists(dir / "times.csv"));
  ASSERT_TRUE(out.commit()) << out.error();
  EXPECT_EQ(readAll(dir / "times.csv"), expected);
  // The two entries are new.png and times.csv.
  EXPECT_EQ(filesIn(dir), 2) << "no copy left beside";
}

TEST_F(OutputFileTest, RefusesWhatIsNotARegularFileOfItsOwnAndLeavesItAsItWas) {
  std::ofstream(dir / "mine.png") << "the user's picture";
  fs::create_symlink(dir / "mine.png", dir / "link.png");
  fs::create_symlink(dir / "absent.png", dir / "dangling.png");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const struct {
    fs::path target;
    const char* problem;
  } cases[] = {
      {dir / "fifo", "is a pipe (FIFO), not a file"},
      {"/dev/null", "is a device, not a file"},
      {dir / "link.png", "is a symbolic link, not a file"},
      {dir / "dangling.png", "is a symbolic link, not a file"},
      {dir / "folder", "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    EXPECT_EQ(eng::notAWritableTarget(c.target), c.problem);
    // The refusal has to come before a blocking open: the FIFO has no reader, and opening it for
    // writing would wait forever.
    EXPECT_EQ(eng::writeWholeFile(c.target, "picture"), c.problem);
  }
  EXPECT_TRUE(isLink(dir / "link.png"));
  EXPECT_TRUE(isLink(dir / "dangling.png"));
  EXPECT_FALSE(fs::exists(dir / "absent.png")) << "nothing written through the link";
  EXPECT_EQ(readAll(dir / "mine.png"), "the user's picture");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  // The five are mine.png, both links, the FIFO and the folder.
  EXPECT_EQ(filesIn(dir), 5) << "no copy left beside";
}

TEST_F(OutputFileTest, APipePutInTheTargetsPlaceWhileWritingIsNotReplaced) {
  eng::OutputFile out(dir / "stats.json");
  ASSERT_TRUE(out.ok());
  out.write("{}");
  // The name was free when writing began, so only a second check in commit() can notice the pipe;
  // a bare rename would silently replace it.
  ASSERT_EQ(::mkfifo((dir / "stats.json").c_str(), 0600), 0);
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(out.error(), "is a pipe (FIFO), not a file");
  EXPECT_TRUE(fs::is_fifo(dir / "stats.json"));
}

TEST_F(OutputFileTest, SetsAsideOnlyRegularFilesAndNeverOverAnything) {
  fs::create_directory(dir / "home");
  std::ofstream(dir / "home" / "letter.txt") << "keep";
  std::ofstream(dir / "save.db") << "store";
  std::ofstream(dir / "save.db-wal") << "log";
  fs::create_symlink(dir / "save.db", dir / "link.db");
  ASSERT_EQ(::mkfifo((dir / "fifo.db").c_str(), 0600), 0);
  std::string error;
  for (const char* name : {"home", "link.db", "fifo.db", "absent.db"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(eng::setAside(dir / name, "reset", error, {"-wal"}));
    EXPECT_NE(error.find((dir / name).string()), std::string::npos) << error;
  }
  EXPECT_EQ(readAll(dir / "home" / "letter.txt"), "keep");
  EXPECT_TRUE(isLink(dir / "link.db"));

  // The suffixes name companion files that go along under the same new name. The -shm one does not
  // exist here, and that is no failure.
  const auto first = eng::setAside(dir / "save.db", "reset", error, {"-wal", "-shm"});
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(readAll(*first), "store");
  EXPECT_EQ(readAll(first->string() + "-wal"), "log");
  EXPECT_FALSE(fs::exists(first->string() + "-shm"));
  std::ofstream(dir / "save.db") << "again";
  // The same label is used again, so the new name must differ from the first or the earlier copy
  // would be overwritten.
  const auto second = eng::setAside(dir / "save.db", "reset", error);
  ASSERT_TRUE(second) << error;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(readAll(*first), "store");
  EXPECT_EQ(readAll(*second), "again");
}

}  // namespace
