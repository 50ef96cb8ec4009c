/*
 * Exercises the SQLite-backed save store against real database files, checking what a later open
 * reads back and not just what the running store answers. Each test opens a store through the
 * fixture, writes integers under string keys, then destroys the store and opens the same file
 * again. That order matters: a store holds its file exclusively, so the old one must be gone
 * before the next open can succeed. Failure is provoked with a process-wide file size limit, and
 * an in-memory store serves as the reference for random operations.
 */
#include "platform/storage/sqlite_save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store_files.h"

namespace {

using eng::SqliteSaveStore;
using storage_test::sizeOf;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class SqliteSaveStoreTest : public storage_test::TempFolder {
 protected:
  std::unique_ptr<SqliteSaveStore> open() {
    auto r = SqliteSaveStore::open(file(), log);
    // This check doesn't stop the test: after a failed open the caller gets a null pointer, and
    // the logged reason explains the crash that follows.
    EXPECT_NE(r.store, nullptr) << r.reason;
    return std::move(r.store);
  }
  std::filesystem::path file() const { return dir / "save.db"; }
  // SQLite names its write-ahead log by appending "-wal" to the database file name.
  std::filesystem::path wal() const { return dir / "save.db-wal"; }
  eng::Log log;
};

TEST_F(SqliteSaveStoreTest, KeysAreExactBytesAndValuesKeepTheirFullRangeAcrossReopen) {
  // The explicit length 10 keeps the bytes after the embedded NUL (3 + 1 + 6). The "Stra" literal
  // is split because the hex escape would otherwise swallow the following "e".
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"TotalCash", 100},
      {"RouteLock0", 1},
      {"SelectedPlayer", 0},  // an explicit 0 still makes the key exist
      {"Minimum", kMin},
      {"Maximum", kMax},
      {"MinusOne", -1},
      {"", 7},
      {"it's \"quoted\"", 8},
      {"'); DROP TABLE save_values; --", 9},
      {"Stra\xc3\x9f" "e \xf0\x9f\x9a\x8c", 10},
      {std::string("nul\0inside", 10), 11},
  };
  {
    auto store = open();
    for (const auto& [key, value] : cases) store->write(key, value);
    store->write("TotalCash", 250);  // overwrite
  }
  auto store = open();
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(store->hasKey(key)) << key;
    EXPECT_EQ(store->read(key), key == "TotalCash" ? 250 : value) << key;
  }
  // Absent keys read 0; matching is exact and case-sensitive.
  for (const std::string absent : {"totalcash", "TotalCash ", "nul", "RouteLock", "RouteLock1"}) {
    // "nul" would be found here if a key were cut at its NUL byte.
    EXPECT_FALSE(store->hasKey(absent)) << absent;
    EXPECT_EQ(store->read(absent), 0) << absent;
  }
}

TEST_F(SqliteSaveStoreTest, AgreesWithAnInMemoryModelThroughWritesAndReopens) {
  std::mt19937 rng(20240611);
  const std::vector<std::int32_t> values = {0, 1, 2, -1, 100, kMin, kMax};
  eng::MemorySaveStore model;
  auto store = open();
  for (int op = 0; op < 1500; ++op) {
    const std::string key = "Key" + std::to_string(rng() % 12);
    // About a third of the rounds only read, so keys not yet written are compared too.
    if (rng() % 3 != 0) {
      const std::int32_t value = values[rng() % values.size()];
      store->write(key, value);
      model.write(key, value);
    }
    ASSERT_EQ(store->read(key), model.read(key)) << "op " << op << " " << key;
    ASSERT_EQ(store->hasKey(key), model.hasKey(key)) << "op " << op << " " << key;
    if (op % 500 == 499) {
      // Reset comes first because assignment alone would run open() while the old store still
      // holds the file. With 1500 rounds this happens after 499, 999 and 1499.
      store.reset();
      store = open();
      for (int k = 0; k < 12; ++k) {
        const std::string any = "Key" + std::to_string(k);
        ASSERT_EQ(store->read(any), model.read(any)) << "after reopen at op " << op << " " << any;
        ASSERT_EQ(store->hasKey(any), model.hasKey(any)) << "after reopen at op " << op << " " << any;
      }
    }
  }
}

TEST_F(SqliteSaveStoreTest, WritingTheStoredValueAgainCommitsNothing) {
  auto store = open();
  const auto atOpen = store->rowsWritten();
  store->write("HitTrigger", 1);
  EXPECT_EQ(store->rowsWritten(), atOpen + 1);
  for (int i = 0; i < 50; ++i) store->write("HitTrigger", 1);
  EXPECT_EQ(store->rowsWritten(), atOpen + 1);

  // A 0 under an absent key is a change: the key must come to exist on disk.
  store->write("Restart", 0);
  store->write("HitTrigger", 0);
  // One row for the first HitTrigger, one for Restart, one for HitTrigger going from 1 to 0.
  EXPECT_EQ(store->rowsWritten(), atOpen + 3);

  store.reset();
  store = open();
  EXPECT_TRUE(store->hasKey("Restart"));
  EXPECT_EQ(store->read("HitTrigger"), 0);
}

// Lets the write-ahead log grow no further while it lives, so every commit fails with an I/O error.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // just returns an error. Hence it is ignored before the cap is set and restored after the cap
    // is lifted.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit cap = old_;
    // Only the soft limit drops, so an unprivileged process can raise it again.
    cap.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST_F(SqliteSaveStoreTest, FailedCommitsAreLoggedOnceKeptInTheRunAndSavedWhenTheFileRecovers) {
  eng::LogCapture lines(log);
  auto store = open();
  store->write("TotalCash", 100);
  {
    // Capped at the log's present size, so appending to it fails until the scope ends.
    FileSizeCap cap(sizeOf(wal()));
    store->write("TotalCash", 300);
    store->write("RouteLock2", 1);
    store->write("RouteLock2", 1);  // not yet on disk: tried again, not skipped
    EXPECT_EQ(lines.count("Could not save"), 1);
    EXPECT_FALSE(store->keepingProgress());  // the player is told
    EXPECT_EQ(store->read("TotalCash"), 300);
    EXPECT_TRUE(store->hasKey("RouteLock2"));
  }
  // The same value again, now that the file takes writes: saved, and the other failed entry with it.
  store->write("RouteLock2", 1);
  EXPECT_EQ(lines.count("works again"), 1);
  EXPECT_EQ(lines.count("Could not save"), 1);
  EXPECT_TRUE(store->keepingProgress());

  store.reset();
  store = open();
  // TotalCash wasn't written again after the cap was lifted, so 300 here shows the RouteLock2
  // write carried it to disk.
  EXPECT_EQ(store->read("TotalCash"), 300);
  EXPECT_EQ(store->read("RouteLock2"), 1);
}

TEST_F(SqliteSaveStoreTest, ASecondRunCannotOpenTheFileWhileTheFirstHoldsIt) {
  auto first = open();
  first->write("TotalCash", 5);
  auto second = SqliteSaveStore::open(file(), log);
  EXPECT_EQ(second.store, nullptr);
  EXPECT_EQ(second.error, SqliteSaveStore::OpenError::Unusable) << second.reason;
  // The refused open must leave the first store able to write.
  first->write("TotalCash", 6);
  first.reset();
  EXPECT_EQ(open()->read("TotalCash"), 6);
}

}  // namespace
