// A run of the game killed while it saves must leave a store that opens and holds every write
// that had returned before the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "platform/storage/sqlite_save_store.h"
#include "store_files.h"

namespace {

bool readValue(int fd, std::int32_t& value) {
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

/// Child: counts up under "Counter" from what the store holds, reporting each value once its
/// write has returned. Never returns.
[[noreturn]] void writeForever(const std::filesystem::path& file, int reportFd) {
  eng::Log log;
  auto opened = eng::SqliteSaveStore::open(file, log);
  if (!opened.store) ::_exit(3);
  for (std::int32_t v = opened.store->read("Counter") + 1;; ++v) {
    opened.store->write("Counter", v);
    if (::write(reportFd, &v, sizeof v) != sizeof v) ::_exit(4);
  }
}

class KilledWriterTest : public storage_test::TempFolder {};

TEST_F(KilledWriterTest, EveryReportedWriteSurvivesSigkill) {
  const auto file = dir / "save.db";
  std::int32_t lastReported = 0;
  // Kill points from the first commit of a new file to deep in a long stream.
  for (int killAfter : {1, 2, 7, 40, 150}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reported writes");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writeForever(file, fds[1]);
    }
    ::close(fds[1]);
    std::int32_t value = 0;
    int received = 0;
    while (received < killAfter && readValue(fds[0], value)) {
      lastReported = value;
      ++received;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (readValue(fds[0], value)) lastReported = value;  // reports sent before the kill landed
    ::close(fds[0]);
    ASSERT_EQ(received, killAfter) << "the writer stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    eng::Log log;
    auto reopened = eng::SqliteSaveStore::open(file, log);
    ASSERT_NE(reopened.store, nullptr) << reopened.reason;
    const std::int32_t stored = reopened.store->read("Counter");
    EXPECT_GE(stored, lastReported);
    EXPECT_LE(stored, lastReported + 1) << "at most the one unreported write may have landed";
    lastReported = stored;  // the next writer continues from here
  }
}

}  // namespace
