// The debug log: one entry is one line of plain text, and the run logs prune only their own files.
#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/log/run_log_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Log, OutsideTextCannotForgeLinesOrSendTerminalEscapes) {
  struct Case {
    std::string in, out;
  };
  // The nul case passes its length, 7, because a plain C string would end at the nul. The csi
  // literal is split in two since \x9b would otherwise swallow the 2 as another hex digit.
  const Case cases[] = {
      {"https://x.invalid/\n[info] Saving works again", "https://x.invalid/\\n[info] Saving works again"},
      {"a\rb\tc", "a\\rb\\tc"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"csi \xc2\x9b" "2J", "csi \\u009b2J"},
      {"caf\xc3\xa9 \xf0\x9f\x9a\x8c", "caf\xc3\xa9 \xf0\x9f\x9a\x8c"},  // ordinary text is left as it is
  };
  eng::Log log;
  eng::LogCapture lines(log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    lines.clear();
    log.warning("Refused the address " + c.in);
    // Fatal on purpose: the next line indexes entry 0, and a forged second line would show up here
    // as a count of 2.
    ASSERT_EQ(lines.entries().size(), 1u);
    EXPECT_EQ(lines.entries()[0].text, "Refused the address " + c.out);
  }
}

using RunLogs = test_support::TempFolder;

TEST_F(RunLogs, PruningRemovesOnlyOldRunLogsOfItsOwnNaming) {
  // Near misses of the run log pattern: no time part, a ten-digit date, an extra suffix, another
  // name, a letter among the digits.
  const char* others[] = {"run-20200101.log", "run-2020010112-000000.log", "run-20200101-000000.log.bak",
                          "notes.log", "run-20200101-00000x.log"};
  for (const char* name : others) std::ofstream(dir / name) << "mine";
  const char* ours[] = {"run-20200101-000000.log", "run-20200101-000000-1.log", "run-20200101-000000-2.log",
                        "run-20200102-000000.log", "run-20200103-000000.log", "run-20200104-000000.log"};
  for (const char* name : ours) std::ofstream(dir / name) << "old run";
  fs::create_directory(dir / "run-20200101-000001.log");  // a folder of that name is not a log
  {
    eng::Log log;
    // With a limit of 3, six old logs plus the new one make seven, so the four oldest must go.
    eng::RunLogFile run(log, dir, 3);
    ASSERT_TRUE(run.open());
  }
  for (const char* name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / "run-20200101-000001.log"));
  // Three kept, this run's own among them: the two newest old runs, oldest first by time then number.
  for (const char* name : {"run-20200101-000000.log", "run-20200101-000000-1.log", "run-20200101-000000-2.log",
                           "run-20200102-000000.log"}) {
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
  EXPECT_TRUE(fs::exists(dir / "run-20200103-000000.log"));
  EXPECT_TRUE(fs::exists(dir / "run-20200104-000000.log"));
}

// Stamps from 2099 sort after the current date, so ordering by name alone would make this run's
// file the oldest and prune it first. With a limit of 2, it and the newest other log remain.
TEST_F(RunLogs, ThisRunsOwnLogSurvivesOlderLogsStampedByAClockThatWasAhead) {
  for (const char* name : {"run-20990101-000000.log", "run-20990102-000000.log", "run-20990103-000000.log"}) {
    std::ofstream(dir / name) << "from a clock far ahead";
  }
  eng::Log log;
  eng::RunLogFile run(log, dir, 2);
  ASSERT_TRUE(run.open());
  // On POSIX an open file can be unlinked and still accept writes, so the check looks up the path
  // instead of relying on a write succeeding.
  EXPECT_TRUE(fs::exists(run.path())) << "this run keeps writing into its own file";
  log.info("still here");
  EXPECT_TRUE(fs::exists(dir / "run-20990103-000000.log")) << "the newest other log is kept beside it";
  EXPECT_FALSE(fs::exists(dir / "run-20990102-000000.log"));
  EXPECT_FALSE(fs::exists(dir / "run-20990101-000000.log"));
}

TEST_F(RunLogs, AFolderThatCannotBeMadeOrWrittenIsSaid) {
  // A regular file in the middle of the path makes creating the folder fail whatever the user's
  // permissions, even for root.
  std::ofstream(dir / "logs") << "a file where the folder goes";
  eng::Log log;
  eng::LogCapture lines(log);
  {
    eng::RunLogFile run(log, dir / "logs" / "more", 5);
    EXPECT_FALSE(run.open());
  }
  EXPECT_TRUE(lines.contains("Cannot make the log folder " + (dir / "logs" / "more").string())) ;
  EXPECT_TRUE(lines.contains("this run keeps no log file"));
}

TEST_F(RunLogs, NoFolderMeansNoLogFileAnywhere) {
  const fs::path cwd = fs::current_path();
  // A log file wrongly opened under a relative name would land in this empty folder, where the
  // last check sees it.
  fs::current_path(dir);
  {
    eng::Log log;
    eng::RunLogFile run(log, fs::path(), 5);
    // Non-fatal, so a failure still reaches the line that restores the working directory, which
    // the whole process shares.
    EXPECT_FALSE(run.open());
  }
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
