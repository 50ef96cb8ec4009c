/*
 * Checks how the application opens web links: which addresses it passes on, how it starts the
 * system's handler process and what it reports when none can be started. The first test puts a
 * function in place of the handler, so no process is involved; the other two change PATH to decide
 * which xdg-open is found. PATH belongs to the whole process, so these tests cannot share it with
 * others running on other threads.
 */
#include "platform/app/application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/log/log.h"

namespace {

TEST(OpenURL, OnlyWebAddressesReachTheHandler) {
  struct Case {
    const char* address;
    bool opened;
  };
  // The scheme is matched without regard to case and needs something after it. A space or line
  // break anywhere in the address refuses it, even when the rest is well formed.
  const Case cases[] = {
      {"https://example.com/store/game", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"example.com", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {"", false},
  };
  eng::Log log;
  eng::Application app(log);
  std::vector<std::string> handed;
  app.setUrlOpener([&](const std::string& a) {
    handed.push_back(a);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // A new capture for each case, so a refusal logged for an earlier address cannot count for
    // this one.
    eng::LogCapture capture(log);
    const std::size_t before = handed.size();
    EXPECT_EQ(app.openURL(c.address), c.opened);
    EXPECT_EQ(handed.size(), before + (c.opened ? 1 : 0));
    EXPECT_EQ(capture.contains("Refused"), !c.opened);
  }
}

// The real handler path: the address arrives as one untouched argument (no shell ever sees
// it) and the exited handler is reaped.
TEST(OpenURL, StartsTheSystemHandlerWithOneArgumentAndReapsIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("citybus-open-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "xdg-open";
  {
    std::ofstream out(script);
    // The script writes its argument count and first argument to a temporary name and then renames
    // it, so args.txt is complete as soon as it exists. The wait below relies on that.
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "args.txt").string() << ".tmp'\n"
        << "mv '" << (dir / "args.txt").string() << ".tmp' '" << (dir / "args.txt").string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // In front, so this xdg-open wins over an installed one; the old entries stay because the script
  // needs mv.
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  eng::Log log;
  eng::Application app(log);
  // A shell would run the touch and id parts and split at the semicolon, leaving a file named
  // "pwned" or a changed text.
  const std::string address = "https://example.com/?q=$(touch${IFS}pwned);x='1'&y=`id`";
  ASSERT_TRUE(app.openURL(address));
  const pid_t pid = app.lastHandlerPid();
  ASSERT_GT(pid, 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for both the handler's end and its output, with a deadline so that a stuck handler fails
  // the test instead of hanging it.
  while ((app.runningHandlers() > 0 || !std::filesystem::exists(dir / "args.txt")) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(app.runningHandlers(), 0);
  // A zombie would still answer; a reaped process id is gone.
  EXPECT_EQ(kill(pid, 0), -1);
  // Signal 0 delivers nothing and just tests whether the process exists. ESRCH means that it does
  // not, while EPERM would mean that it does.
  EXPECT_EQ(errno, ESRCH);

  std::ifstream in(dir / "args.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  std::filesystem::remove_all(dir);
}

TEST(OpenURL, AMissingHandlerIsReportedNotFatal) {
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With this as the whole PATH no handler can be found, even on a machine that has one.
  setenv("PATH", "/nonexistent-citybus-dir", 1);
  eng::Log log;
  eng::LogCapture capture(log);
  eng::Application app(log);
  const bool opened = app.openURL("https://example.com");
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(capture.contains("Could not start"));
  EXPECT_EQ(app.runningHandlers(), 0);
}

}  // namespace
