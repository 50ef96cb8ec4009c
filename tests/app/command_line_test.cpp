// The game binary run as a hostile tester runs it: damaged and strange settings, no home, pipes
// and devices in a file's place, bad flags, a full disk. Each run must end, say what is wrong in
// one line, keep the user's files, and exit non-zero where the run failed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game_run.h"
#ifdef CITYBUS_WITH_SHELL
#include "shell/screenshot.h"
#endif

namespace {

namespace fs = std::filesystem;
using game_run::CommandLine;
using game_run::Outcome;
using game_run::readAll;
using game_run::run;

// These tests start the real binary through a shell and judge it by exit code, printed text and
// the files left on disk. In the cases here, 0 means the run went on in spite of the trouble, 1
// that it failed and 2 that a flag was refused. The game() helper points the user folders into the
// test's temporary folder, where settings are planted before a run and inspected after it. run()
// waits for the process to end, so those later checks see its final state. The window tests add an
// offscreen video driver and read pixels back from screenshots.
TEST_F(CommandLine, DamagedSettingsAreKeptAsideAndTheGameStarts) {
  std::string deep;
  // Each level adds five characters, so the text is about 900,000 bytes of well-formed JSON. Its
  // depth is the one thing wrong with it, and a parser recursing once per level without a limit
  // could run out of stack.
  for (int i = 0; i < 150000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(150000, '}');
  const struct {
    const char* name;
    std::string text;
    const char* problem;
  } cases[] = {
      {"nested 150000 deep", deep, "nested deeper than 32 levels"},
      {"brackets after a comment ended by a carriage return", "//x\r" + std::string(200000, '['),
       "nested deeper than 32 levels"},
      {"cut short", "{\"window.width\": ", "unexpected end of the document"},
  };
  // In the second case the brackets count only if the carriage return ends the comment. A depth
  // check that took them for comment text would miss them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Files set aside by the previous case are cleared, so that the one found below belongs to
    // this case.
    for (const auto& old : asides()) fs::remove(old);
    std::ofstream(settings(), std::ios::binary) << c.text;
    const Outcome r = run(game("--headless --seconds 1"));
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_TRUE(r.has(c.problem)) << r.output;
    EXPECT_TRUE(r.has("is damaged; kept it as")) << r.output;
    const auto kept = asides();
    // This stops the test on a wrong count, because kept[0] is read next.
    ASSERT_EQ(kept.size(), 1u);
    // The damaged text must survive byte for byte, which is why it is written and read in binary
    // mode.
    EXPECT_EQ(readAll(kept[0]), c.text);
    EXPECT_NE(readAll(settings()).find("window.width"), std::string::npos) << "fresh defaults in its place";
  }
}

// Opening a pipe for reading normally blocks until a writer comes, and /dev/zero has no end. A
// game that tried either would hang until run()'s time limit, and the resulting exit 124 would
// fail the check for 0.
TEST_F(CommandLine, SomethingOtherThanAFileInTheSettingsPlaceIsLeftThereAndNeverWaitedOn) {
  const struct {
    const char* name;
    void (*plant)(const fs::path&);
    const char* problem;
  } cases[] = {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a pipe (FIFO), not a file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left a pipe, link or folder here. For a link, remove_all deletes the link
    // itself and not its target.
    fs::remove_all(settings());
    c.plant(settings());
    const Outcome r = run(game("--headless --seconds 1"));
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_TRUE(r.has(c.problem)) << r.output;
    // symlink_status looks at the planted entry without following it, so a link counts as present
    // whatever it points to.
    EXPECT_TRUE(fs::exists(fs::symlink_status(settings())));
    EXPECT_TRUE(asides().empty());
  }
}

// env -i drops HOME and the XDG variables, so game() cannot be used here: it would set them again.
// The working folder holds a logs folder with eight dated files, which a fallback to relative
// paths would add to or tidy up.
TEST_F(CommandLine, WithoutAnyHomeTheUsersOwnLogsAreNeverTouched) {
  fs::create_directories(dir / "work" / "logs");
  for (int i = 1; i <= 8; ++i) std::ofstream(dir / "work" / "logs" / ("run-2020010" + std::to_string(i) + ".log")) << "x";
  const Outcome r = run("cd " + (dir / "work").string() + " && env -i PATH=/usr/bin:/bin " CITYBUS_EXE " --headless --seconds 1");
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("this run keeps no log file")) << r.output;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir / "work" / "logs")) files += e.is_regular_file();
  EXPECT_EQ(files, 8);
  // The logs folder is still the single entry, so nothing was written beside it either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "work"), fs::directory_iterator()), 1);
}

// The values sit at the edges of what is allowed. nan and inf are forms the standard number
// parsers accept, bus 4 is the first past the last index 3, 24:00 is one minute after 23:59, and
// 7:30 lacks its leading zero.
TEST_F(CommandLine, BadFlagsAreRefusedWithExit2) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--headless --seconds nan", "--seconds: must be a finite number above 0, not nan"},
      {"--headless --seconds inf", "must be a finite number above 0, not inf"},
      {"--headless --seconds -1", "must be a finite number above 0"},
      {"--headless --autoplay 1 --bus 4", "--bus 4: the store has buses 0 to 3"},
      {"--headless --autoplay 1 --bus 999", "--bus 999: the store has buses 0 to 3"},
      {"--headless --time 24:00", "not a time of day HH:MM: 24:00"},
      {"--headless --time 7:30", "not a time of day HH:MM: 7:30"},
      {"--headless --weather snow", "--weather"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(game(c.args));
    EXPECT_EQ(r.exit, 2) << r.output;
    EXPECT_TRUE(r.has(c.message)) << r.output;
  }
}

TEST_F(CommandLine, TheMonkeyEndsWithOneSummaryLineAndItsExitSaysWhetherARuleBroke) {
  const Outcome r = run(game("--headless --quiet --monkey 600 --seed 3"));
  EXPECT_EQ(r.exit, 0) << r.output;
  // Trailing newlines are cut first, then everything up to the last one left. When find_last_of
  // meets no newline it returns npos, and npos + 1 wraps to 0, so a one-line output is kept whole.
  std::string last = r.output.substr(0, r.output.find_last_not_of('\n') + 1);
  last = last.substr(last.find_last_of('\n') + 1);
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(last.rfind("monkey: 600 steps, ", 0), 0u) << r.output;
  EXPECT_NE(last.find(" panels reached, 0 invariants broken"), std::string::npos) << r.output;
  // Nothing of the player's own save is touched.
  EXPECT_FALSE(fs::exists(dir / "data" / "citybus"));
  // Zero steps is refused like any other bad flag value.
  EXPECT_EQ(run(game("--headless --monkey 0")).exit, 2);
}

TEST_F(CommandLine, TheDataIsReadOnlyFromWhereTheGameWasBuiltOrWhereItIsTold) {
  // A copy of the binary with planted data where the old lookup (exe/../../assets) went.
  fs::create_directories(dir / "x" / "b" / "app");
  fs::copy_file(CITYBUS_EXE, dir / "x" / "b" / "app" / "citybus");
  fs::create_directories(dir / "x" / "assets");
  // This text is not JSON, so a run that picked up the planted folder would fail. The first case
  // below shows it, passing the same folder through --data and expecting exit 1.
  std::ofstream(dir / "x" / "assets" / "catalogue.json") << "planted";
  std::ofstream(dir / "x" / "assets" / "store.json") << "{}";
  std::ofstream(dir / "x" / "assets" / "world.json") << "{}";
  Outcome r = run("env XDG_CONFIG_HOME=" + (dir / "config").string() + " " + (dir / "x" / "b" / "app" / "citybus").string() +
          " --headless --seconds 1");
  EXPECT_EQ(r.exit, 0) << r.output;
  // The expected path is made canonical so that links or ".." in the configured path do not spoil
  // the comparison.
  EXPECT_TRUE(r.has("Game data read from " + fs::weakly_canonical(CITYBUS_DATA_SOURCE).string())) << r.output;

  const struct {
    std::string args, env, message;
  } cases[] = {
      {"--data " + (dir / "x" / "assets").string(), "", "catalogue.json: not valid JSON"},
      {"--data " + (dir / "none").string(), "", (dir / "none").string() + " (--data): catalogue.json no such file"},
      {"", "CITYBUS_DATA_DIR=" + (dir / "none").string(), (dir / "none").string() + " (CITYBUS_DATA_DIR)"},
  };
  // The first two cases choose the folder by flag and the third by environment variable. The
  // message must name the source, so that the user knows which one to correct.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    r = run(game("--headless --seconds 1 " + c.args, c.env));
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_TRUE(r.has(c.message)) << r.output;
  }
}

// An ignored signal stays ignored in the programs the shell starts, so the game sees a failed
// write instead of being killed. The limit applies to files, not to the pipe that carries its
// output.
TEST_F(CommandLine, AFullDiskLeavesNoEmptySettingsFileBehind) {
  // Writes past 0 blocks fail as on a full disk (EFBIG, with the signal ignored).
  const Outcome r = run("trap \"\" XFSZ; ulimit -f 0; " + game("--headless --seconds 1"));
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("Cannot write the settings file " + settings().string())) << r.output;
  EXPECT_FALSE(fs::exists(settings()));
  EXPECT_TRUE(fs::is_empty(config())) << "no half-written copy left either";
}

#ifdef CITYBUS_WITH_SHELL
class Window : public CommandLine {
 protected:
  // The offscreen driver lets SDL create a window without a display, so these tests can run on a
  // machine with no screen.
  std::string offscreen(const std::string& args) const { return game(args, "SDL_VIDEODRIVER=offscreen"); }
};

TEST_F(Window, StopsAfterTheSecondsAskedFor) {
  const Outcome r = run(offscreen("--seconds 1 --size 320x200 --quiet"));
  EXPECT_EQ(r.exit, 0) << r.output;
}

// The variables that could lead SDL to a display or another driver are removed, and plain game()
// is used because offscreen() would supply a driver again.
TEST_F(Window, WithNoDisplayAtAllItSaysSoAndExits) {
  const Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game("--seconds 2"));
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_TRUE(r.has("there is no display to open a window on")) << r.output;
}

TEST_F(Window, OutOfRangeWindowSidesInTheSettingsFallBackToTheDefault) {
  // The values fail in different ways: beyond an int (3e9), beyond a double (1e400), not whole
  // (640.5), not positive (-5) and of the wrong type ("nan", true). Each pair has a faulty width,
  // so the message about window.width is due every time.
  for (const char* sides : {R"("window.width": 1e308, "window.height": "nan")", R"("window.width": 3e9, "window.height": 0)",
                            R"("window.width": -5, "window.height": 1e400)", R"("window.width": 640.5, "window.height": true)"}) {
    SCOPED_TRACE(sides);
    std::ofstream(settings()) << "{" << sides << "}";
    const fs::path shot = dir / "shot.png";
    const Outcome r = run(offscreen("--frames 2 --screenshot " + shot.string()));
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_TRUE(r.has("Setting 'window.width'")) << r.output;
    shell::Image image;
    ASSERT_TRUE(shell::readPng(shot.string(), image));
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
  }
}

// The same size is treated by where it comes from. Given as a flag it is refused with exit 1; read
// from the settings it is cut to what fits and the run goes on.
TEST_F(Window, ASizeBeyondWhatTheDisplayAndDriverAllowIsRefusedOrCutFromTheSettings) {
  Outcome r = run(offscreen("--quiet --frames 2 --size 16384x16384"));
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_TRUE(r.has("a 16384x16384 window is larger than this display and its OpenGL driver allow (at most ")) << r.output;

  std::ofstream(settings()) << R"({"window.width": 16384, "window.height": 16384})";
  const fs::path shot = dir / "cut.png";
  r = run(offscreen("--frames 2 --screenshot " + shot.string()));
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("window is larger than this display")) << r.output;
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  EXPECT_LT(image.width, 16384);
  EXPECT_GE(image.width, 3840) << "room for large pictures where the driver allows it";
}

// --quiet silences ordinary messages, but a run that fails must still give its reason.
TEST_F(Window, FatalErrorsAreSaidEvenWithQuiet) {
  const Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game("--quiet --seconds 2"));
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_TRUE(r.has("there is no display to open a window on")) << r.output;
}

TEST_F(Window, AScreenshotThatCannotBeWrittenFailsTheRunAndLeavesNoPartialFile) {
  // Room for the settings (8 KiB) but not the picture: a disk that fills part way.
  const Outcome r = run("trap \"\" XFSZ; ulimit -f 8; " + offscreen("--quiet --frames 2 --screenshot " + (dir / "big.png").string()));
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_TRUE(r.has("Cannot write the screenshot " + (dir / "big.png").string() + ": File too large")) << r.output;
  EXPECT_FALSE(fs::exists(dir / "big.png"));
  // A name with ".part-" in it would be a half-written copy left behind after the failed write.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".part-"), std::string::npos);
}

TEST_F(Window, FrameTimesThatCannotBeWrittenAreSaidAndFailTheRun) {
  const fs::path times = dir / "times.csv";
  // The window is small to keep the run quick, while 600 frames make the table outgrow the file
  // size limit.
  const Outcome r = run("trap \"\" XFSZ; ulimit -f 8; " + offscreen("--quiet --size 320x200 --frames 600 --frame-times " + times.string()));
  EXPECT_EQ(r.exit, 1) << r.output;
  EXPECT_TRUE(r.has("Cannot write the frame times to " + times.string() + ": File too large")) << r.output;
  EXPECT_FALSE(fs::exists(times));
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".part-"), std::string::npos);
}

TEST_F(Window, APlayerWhoseProgressWillNotBeKeptIsToldOnScreen) {
  // No flag names this store, so the game falls back to playing without one and exits 0, with the
  // notice as the sign of it.
  fs::create_directories(dir / "data" / "citybus" / "save.db");  // a folder where the game keeps its store
  const fs::path shot = dir / "notice.png";
  const Outcome r = run(offscreen("--quiet --frames 30 --screenshot " + shot.string()));
  EXPECT_EQ(r.exit, 0) << r.output;
  EXPECT_TRUE(r.has("Progress will not be kept after this run")) << "said on stderr too, --quiet or not: " << r.output;
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  // A dark red strip along the top; the title card's blue below it.
  const shell::Rgb strip = image.at(640, 8);
  // Column 640 is the middle of the default 1280 wide window. Row 8 falls in the strip and row 200
  // below it, so together they show that the notice covers the top and not the whole picture.
  EXPECT_GT(strip.r, 110);
  EXPECT_LT(strip.g, 60);
  EXPECT_LT(strip.b, 60);
  EXPECT_GT(image.at(640, 200).b, 150);
}
#endif

}  // namespace
