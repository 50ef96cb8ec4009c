/*
 * Plants files, folders, links and pipes at a save path and checks which of three results opening
 * gives: a store in SQLite, a store in memory with the reason in notKept, or no store with the
 * reason in refused. An invalid file at the game's own path is moved aside and replaced, while one
 * the player named is refused and left as it was. The case tables pair a name with a function that
 * sets up the path, after which the tests read the log, the folder's names and the raw bytes.
 * Other tests cover a store in use, moving a store aside on request, and the default path, which
 * follows two environment variables.
 */
#include "platform/storage/open_save_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/storage/sqlite_save_store.h"
#include "store_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::readBytes;
using storage_test::writeBytes;

// The same seed gives the same bytes, so a test can make the expected content again instead of
// keeping it.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(n, '\0');
  for (auto& b : bytes) b = static_cast<char>(rng());
  return bytes;
}

// Goes to SQLite directly, past the store's own code, so it can leave states the store would not
// write. The connection is closed before returning, so it holds no lock when the store is opened
// next.
void runSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and must be freed by it; after a success it is null, which
  // sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

/// A genuine store of several pages, closed cleanly (no write-ahead log left).
void makeBigStore(const fs::path& file) {
  eng::Log log;
  // The opened store is a temporary that dies within this statement, so the file is closed again
  // before runSql() writes to it.
  ASSERT_NE(eng::SqliteSaveStore::open(file, log).store, nullptr);
  // One transaction around all the inserts, instead of 2000 separate commits.
  std::string sql = "BEGIN;";
  for (int i = 0; i < 2000; ++i) sql += "INSERT INTO save_values VALUES ('RouteLock" + std::to_string(i) + "', 1);";
  runSql(file, sql + "COMMIT;");
  // Callers cut the file in half or damage a single page, which needs a file of several pages of
  // 4096 bytes.
  ASSERT_GE(storage_test::sizeOf(file), 8u * 4096);
}

// A failed ASSERT inside make leaves only that function, so a loop whose cases use one must check
// HasFatalFailure() after the call.
struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

class OpenSaveStoreTest : public storage_test::TempFolder {
 protected:
  fs::path file() const { return dir / "save.db"; }
  // Names come in the order the folder is read, which is unspecified. The fixed lists compared
  // with it therefore hold one name, and other checks compare a listing with an earlier one of the
  // same folder.
  std::vector<std::string> namesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  eng::Log log;
};

TEST_F(OpenSaveStoreTest, AFileThatIsNotAValidStoreIsKeptAsideAndAFreshStoreStarts) {
  const std::vector<BadFile> cases = {
      {"random bytes with a junk log beside",
       [](const fs::path& f) {
         writeBytes(f, randomBytes(4096, 1));
         writeBytes(f.string() + "-wal", randomBytes(1000, 2));
       }},
      {"a store cut inside its header",
       [](const fs::path& f) {
         makeBigStore(f);
         // SQLite's header takes the first 100 bytes, so 60 leaves not even that whole.
         fs::resize_file(f, 60);
       }},
      {"a store cut in half",
       [](const fs::path& f) {
         makeBigStore(f);
         // The first page stays whole, so the header still reads well while pages the tables need
         // are gone.
         fs::resize_file(f, storage_test::sizeOf(f) / 2);
       }},
      {"a store with a damaged page",
       [](const fs::path& f) {
         makeBigStore(f);
         std::string bytes = readBytes(f);
         // Overwrites the first half of the last page, where a table page keeps its own header;
         // page 1 with the database header is untouched.
         std::fill(bytes.end() - 4096, bytes.end() - 2048, '\x5a');
         writeBytes(f, bytes);
       }},
      {"a store with a damaged free list",  // only the integrity check reads free pages
       [](const fs::path& f) {
         makeBigStore(f);
         // Keys compare as text, so just RouteLock0 sorts before RouteLock1 and stays. The pages
         // of the other 1999 rows become free.
         runSql(f, "DELETE FROM save_values WHERE key >= 'RouteLock1';");
         std::string bytes = readBytes(f);
         const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
         // Bytes 32 to 35 of the header hold, high byte first, the number of the first page of the
         // free list; 0 would mean there is none. Pages count from 1, so page 5 starts at byte 4 *
         // 4096 = 16384.
         const std::size_t trunk = (std::size_t(h[32]) << 24) | (h[33] << 16) | (h[34] << 8) | h[35];
         ASSERT_GT(trunk, 1u) << "expected free pages";
         // The first eight bytes of such a page are the number of the next one and the count of
         // entries, so both become nonsense while the table's rows stay readable.
         std::fill_n(bytes.begin() + (trunk - 1) * 4096, 16, '\xff');
         writeBytes(f, bytes);
       }},
      {"another program's database",
       [](const fs::path& f) { runSql(f, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ann');"); }},
      {"a store holding a value beyond 32 bits",
       [](const fs::path& f) {
         eng::Log log;
         ASSERT_NE(eng::SqliteSaveStore::open(f, log).store, nullptr);
         runSql(f, "PRAGMA ignore_check_constraints = 1; INSERT INTO save_values VALUES ('TotalCash', 5000000000);");
       }},
      {"a write-ahead log beside an empty database",
       [](const fs::path& f) {
         // An empty file alone becomes the store in place, as the next test shows; it is the log
         // beside it that makes this a case for keeping aside.
         writeBytes(f, "");
         writeBytes(f.string() + "-wal", randomBytes(5000, 3));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts in an empty folder, so no side file or kept copy from the case before can
    // be mistaken for its own.
    fs::remove_all(dir);
    fs::create_directory(dir);
    c.make(file());
    if (HasFatalFailure()) return;
    // Read before opening, because a fresh store takes over this path afterwards.
    const std::string mainBytes = readBytes(file());
    const std::string walBytes = readBytes(file().string() + "-wal");

    eng::LogCapture lines(log);
    auto store = eng::openSaveStore(file(), log).store;
    // Both kinds of store come back through the same base pointer; the cast tells the one on disk
    // from the one in memory.
    ASSERT_NE(dynamic_cast<eng::SqliteSaveStore*>(store.get()), nullptr);
    ASSERT_EQ(lines.count("kept it as "), 1);
    const std::string line = lines.entries().front().text;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex("kept it as (\\S+) and started a new store"))) << line;
    const fs::path aside = m[1].str();
    EXPECT_EQ(aside.parent_path(), dir);
    EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(save\.db\.corrupt-\d{8}-\d{6})"))) << aside;
    EXPECT_EQ(readBytes(aside), mainBytes);
    // The log must move together with its database under the matching name, or the kept copy would
    // lose what only the log holds.
    EXPECT_EQ(readBytes(aside.string() + "-wal"), walBytes);

    // One of the cases put TotalCash into the bad file, so this also shows that nothing was
    // carried over.
    EXPECT_FALSE(store->hasKey("TotalCash"));
    store->write("TotalCash", 42);
    // Closed first, since a store still open would make the next opening refuse as in use. The
    // value read back then comes from disk.
    store.reset();
    // Without this the line from the first opening would still be there and fail the check on the
    // second.
    lines.clear();
    store = eng::openSaveStore(file(), log).store;
    EXPECT_EQ(store->read("TotalCash"), 42);
    EXPECT_FALSE(lines.contains("kept it as")) << "the fresh store was not accepted on reopen";
    EXPECT_EQ(readBytes(aside), mainBytes);
  }
}

TEST_F(OpenSaveStoreTest, AnEmptyFileBecomesTheStoreInPlace) {
  writeBytes(file(), "");
  eng::LogCapture lines(log);
  auto store = eng::openSaveStore(file(), log).store;
  ASSERT_NE(dynamic_cast<eng::SqliteSaveStore*>(store.get()), nullptr);
  EXPECT_FALSE(lines.contains("kept it as"));
  store->write("NewPlay", 1);
  // Closing before reopening shows that the value reached the file that was empty at the start.
  store.reset();
  EXPECT_EQ(eng::openSaveStore(file(), log).store->read("NewPlay"), 1);
}

TEST_F(OpenSaveStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  std::vector<fs::path> asides;
  for (unsigned seed : {10u, 11u, 12u}) {
    writeBytes(file(), randomBytes(2048, seed));
    eng::LogCapture lines(log);
    // The fresh store is dropped at once, so the next round can write damaged bytes over a file
    // nobody holds.
    eng::openSaveStore(file(), log).store.reset();
    ASSERT_EQ(lines.count("kept it as "), 1);
    std::smatch m;
    const std::string line = lines.entries().front().text;
    // Takes the name up to the next space, whatever form it has, so a name changed to avoid a
    // clash is accepted too.
    ASSERT_TRUE(std::regex_search(line, m, std::regex("kept it as (\\S+) ")));
    asides.push_back(m[1].str());
    // The next round's damaged file is to stand alone, without a log from this round's store.
    fs::remove(file().string() + "-wal");
  }
  // Copy i was made from seed 10 + i. Had two rounds shared a name, the earlier entry would now
  // show the later bytes.
  for (unsigned i = 0; i < asides.size(); ++i) EXPECT_EQ(readBytes(asides[i]), randomBytes(2048, 10 + i)) << asides[i];
}

TEST_F(OpenSaveStoreTest, WhenNoFileCanBeUsedProgressStaysInMemoryAndTheLogSaysSoOnce) {
  const std::vector<BadFile> cases = {
      {"a file stands where the folder should be", [](const fs::path& f) { writeBytes(f.parent_path(), "mine"); }},
      {"the save path is a folder", [](const fs::path& f) { fs::create_directories(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directory(dir);
    // The store sits one folder down, so a case can spoil either that folder or the file's own
    // place.
    const fs::path target = dir / "citybus" / "save.db";
    c.make(target);
    eng::LogCapture lines(log);
    auto store = eng::openSaveStore(target, log).store;
    ASSERT_NE(dynamic_cast<eng::MemorySaveStore*>(store.get()), nullptr);
    // Exactly one warning, and no talk of corruption: the place is unusable, but no store was
    // found damaged.
    EXPECT_EQ(lines.count("will not be kept"), 1);
    EXPECT_EQ(lines.count("corrupt"), 0);
    store->write("TotalCash", 7);
    EXPECT_EQ(store->read("TotalCash"), 7);
    // Lists the top folder only, so a copy put aside next to citybus would show up here.
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"citybus"}) << "nothing may be moved or added";
  }
  if (fs::is_regular_file(dir / "citybus")) {
    EXPECT_EQ(readBytes(dir / "citybus"), "mine");
  }
}

TEST_F(OpenSaveStoreTest, ASecondGameOnTheSameStoreIsRefusedAndTheFirstKeepsItsCash) {
  // Being in use is refused for both choices, unlike a damaged file, which the game's own path
  // replaces.
  for (const auto choice : {eng::SaveFileChoice::Game, eng::SaveFileChoice::Player}) {
    SCOPED_TRACE(choice == eng::SaveFileChoice::Game ? "the game's own file" : "a file the player named");
    fs::remove_all(dir);
    fs::create_directory(dir);
    auto first = eng::openSaveStore(file(), log).store;
    first->write("TotalCash", 9);
    eng::LogCapture lines(log);
    const auto second = eng::openSaveStore(file(), log, choice);
    EXPECT_EQ(second.store, nullptr) << "a second game would keep cash of its own that one of them then loses";
    EXPECT_NE(second.refused.find("is in use by another run of the game; quit it first"), std::string::npos)
        << second.refused;
    EXPECT_FALSE(lines.contains("kept it as"));
    // The refused opening must leave the first store working, so it writes once more before it
    // closes.
    first->write("TotalCash", 12);
    first.reset();
    // 12 rather than 9 shows that the write made after the refusal was kept.
    EXPECT_EQ(eng::openSaveStore(file(), log).store->read("TotalCash"), 12);
  }
}

TEST_F(OpenSaveStoreTest, AResetIsRefusedWhileARunningGameHoldsTheStore) {
  auto running = eng::openSaveStore(file(), log).store;
  running->write("TotalCash", 9);
  std::string error;
  // Moving the file now would leave the running game writing to a store that no longer lies at its
  // path.
  EXPECT_FALSE(eng::moveSaveStoreAside(file(), error));
  EXPECT_NE(error.find("in use by a running game"), std::string::npos) << error;
  EXPECT_EQ(namesInDir().size(), 2u) << "the store and its log stay where the running game writes them";
  running->write("TotalCash", 10);
  // Closing gives up the hold on the file, after which the same call succeeds.
  running.reset();

  const auto aside = eng::moveSaveStoreAside(file(), error);
  ASSERT_TRUE(aside) << error;
  // 10 was written after the refused move, so the game was still writing to the file at this path.
  EXPECT_EQ(eng::openSaveStore(*aside, log).store->read("TotalCash"), 10);
}

TEST_F(OpenSaveStoreTest, AnotherDatabasesWriteAheadLogBesideOurStoreIsKeptAsideAlone) {
  {
    // The inner scope closes our store before a foreign log is put beside it.
    auto ours = eng::openSaveStore(file(), log).store;
    ours->write("TotalCash", 1234);
  }
  // Another program's database with the same page size, left with a log of one transaction.
  const fs::path other = dir / "other.db";
  // WAL mode is recorded in the database file and lasts, while the checkpoint setting belongs to
  // one connection and so is given again below.
  runSql(other, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE t (x);");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // When its last connection closes, SQLite normally copies the log into the database and deletes
  // it; this turns that off.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The application id is kept in the header on page 1, so the log gains a copy of that page
  // marked 77. Played into our store, it would replace our own header.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; PRAGMA application_id = 77; INSERT INTO t VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Read while the connection is still open, when the inserted row is in the log and not yet in
  // the database.
  const std::string foreignLog = readBytes(fs::path(other.string() + "-wal"));
  sqlite3_close(db);
  ASSERT_FALSE(foreignLog.empty());
  // SQLite finds a log by its name alone, so under this name it counts as the log of our store.
  writeBytes(fs::path(file().string() + "-wal"), foreignLog);

  eng::LogCapture lines(log);
  auto store = eng::openSaveStore(file(), log).store;
  ASSERT_NE(dynamic_cast<eng::SqliteSaveStore*>(store.get()), nullptr);
  // The value survives only if none of the foreign pages were applied.
  EXPECT_EQ(store->read("TotalCash"), 1234);
  EXPECT_TRUE(lines.contains("belongs to another database")) << lines.entries().front().text;
  EXPECT_FALSE(lines.contains("not a valid save store"));
  std::vector<std::string> kept;
  for (const auto& name : namesInDir()) {
    // The name must begin with this prefix, hence the comparison with 0. A shared-memory file
    // beside the kept log is not counted.
    if (name.find("save.db-wal.foreign-") == 0 && name.find("-shm") == std::string::npos) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readBytes(dir / kept[0]), foreignLog);
}

TEST_F(OpenSaveStoreTest, TheReasonProgressWillNotBeKeptIsHandedToTheCallerAndEveryChangeCountsAsLost) {
  // A folder in the file's own place leaves nothing to open or to move aside, so the store falls
  // back to memory.
  fs::create_directories(file());
  auto opened = eng::openSaveStore(file(), log);
  ASSERT_NE(dynamic_cast<eng::MemorySaveStore*>(opened.store.get()), nullptr);
  EXPECT_NE(opened.notKept.find(file().string()), std::string::npos) << opened.notKept;
  EXPECT_NE(opened.notKept.find("is a folder, not a file"), std::string::npos) << opened.notKept;
  EXPECT_TRUE(opened.store->keepingProgress()) << "nothing was lost yet";
  // Opening alone does not count as a loss; the first write does, even one of 0.
  opened.store->write("TotalCash", 0);
  EXPECT_FALSE(opened.store->keepingProgress());
}

TEST_F(OpenSaveStoreTest, MissingFoldersAreCreatedForTheUserOnly) {
  struct stat before {};
  // Taken before the call, to compare with the mode of the folder that was already there.
  ASSERT_EQ(::stat(dir.c_str(), &before), 0);
  const fs::path target = dir / "data" / "citybus" / "save.db";
  auto store = eng::openSaveStore(target, log).store;
  ASSERT_NE(dynamic_cast<eng::SqliteSaveStore*>(store.get()), nullptr);
  for (const fs::path& made : {dir / "data", dir / "data" / "citybus"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    // The mask strips the file type, leaving the permission bits: everything for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  struct stat after {};
  ASSERT_EQ(::stat(dir.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode) << "an existing folder keeps its permissions";
}

// Anything but a regular file of its own in the store's place or a side file's: never opened
// through, never waited on, never moved.
TEST_F(OpenSaveStoreTest, APipeDeviceOrLinkWhereTheStoreOrItsSideFilesGoIsLeftAlone) {
  // Lies inside the test folder, so each round's wipe removes it and the case that needs it makes
  // it again.
  const fs::path elsewhere = dir / "elsewhere.db";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* problem;
  } cases[] = {
      {"a pipe at -journal", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f.string() + "-journal").c_str(), 0600), 0); },
       "save.db-journal beside it is a pipe (FIFO), not a file"},
      {"a pipe at -wal", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f.string() + "-wal").c_str(), 0600), 0); },
       "save.db-wal beside it is a pipe (FIFO), not a file"},
      {"a link to a device at -shm", [](const fs::path& f) { fs::create_symlink("/dev/null", f.string() + "-shm"); },
       "save.db-shm beside it is a symbolic link, not a file"},
      {"a link to a store elsewhere",
       [&](const fs::path& f) {
         // A log of its own keeps the lines of this preparation out of the fixture's log.
         eng::Log quiet;
         // The store is a temporary, closed at the end of the statement, so a refusal later cannot
         // come from its being in use.
         eng::openSaveStore(elsewhere, quiet).store->write("TotalCash", 3);
         fs::create_symlink(elsewhere, f);
       },
       "it is a symbolic link, not a file"},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a pipe (FIFO), not a file"},
  };
  for (const auto& c : cases) {
    // The same obstacle has two outcomes: the game's file falls back to memory and fills notKept,
    // the player's gives no store and fills refused.
    for (const auto choice : {eng::SaveFileChoice::Game, eng::SaveFileChoice::Player}) {
      SCOPED_TRACE(std::string(c.name) + (choice == eng::SaveFileChoice::Game ? ", the game's file" : ", the player's file"));
      fs::remove_all(dir);
      fs::create_directory(dir);
      c.plant(file());
      if (HasFatalFailure()) return;
      const auto before = namesInDir();
      // Opening a pipe for reading normally blocks until someone writes to it, so code that went
      // through it would hang here rather than fail a check.
      const auto opened = eng::openSaveStore(file(), log, choice);
      const std::string& why = choice == eng::SaveFileChoice::Game ? opened.notKept : opened.refused;
      EXPECT_NE(why.find(c.problem), std::string::npos) << why;
      EXPECT_EQ(opened.store != nullptr, choice == eng::SaveFileChoice::Game) << "the player's own choice is refused";
      // For the link cases this also means that no file appeared beside the link.
      EXPECT_EQ(namesInDir(), before) << "nothing moved, made or replaced";
    }
  }
}

TEST_F(OpenSaveStoreTest, AFileThePlayerNamedIsRefusedUnlessItIsAStoreOfOurs) {
  const std::vector<BadFile> cases = {
      {"a text file", [](const fs::path& f) { writeBytes(f, "my notes\n"); }},
      {"another program's database",
       [](const fs::path& f) { runSql(f, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ann');"); }},
      {"a damaged store",
       [](const fs::path& f) {
         makeBigStore(f);
         // The same damage that the game's own path answers with a copy aside and a new store;
         // here the file must stay.
         fs::resize_file(f, storage_test::sizeOf(f) / 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directory(dir);
    c.make(file());
    if (HasFatalFailure()) return;
    const std::string bytes = readBytes(file());
    const auto opened = eng::openSaveStore(file(), log, eng::SaveFileChoice::Player);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.refused.find("is not a valid save store"), std::string::npos) << opened.refused;
    EXPECT_NE(opened.refused.find("it was left as it is"), std::string::npos) << opened.refused;
    EXPECT_EQ(readBytes(file()), bytes);
    // One name means there is neither a copy aside nor a side file left from looking into it.
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"save.db"});
  }
  // A new name the player gives becomes a store.
  fs::remove_all(dir);
  fs::create_directory(dir);
  // Nothing exists at the path now, so the strict rule for the player's files has nothing to
  // protect and the store is made.
  auto fresh = eng::openSaveStore(file(), log, eng::SaveFileChoice::Player);
  ASSERT_NE(fresh.store, nullptr) << fresh.refused;
}

TEST_F(OpenSaveStoreTest, AResetMovesOnlyAStoreOfThisGame) {
  // Kept apart from the target, because the loop clears the target's path for each case and one
  // case links to this store.
  const fs::path store = dir / "ours.db";
  eng::openSaveStore(store, log).store->write("TotalCash", 5);
  const std::vector<BadFile> refused = {
      {"a folder with the user's files", [](const fs::path& f) {
         fs::create_directory(f);
         writeBytes(f / "letter.txt", "keep");
       }},
      {"a text file", [](const fs::path& f) { writeBytes(f, "my notes\n"); }},
      {"an empty file", [](const fs::path& f) { writeBytes(f, ""); }},
      {"another program's database", [](const fs::path& f) { runSql(f, "CREATE TABLE contacts (name TEXT);"); }},
      {"a database marked as ours without our table",
       [](const fs::path& f) { runSql(f, "PRAGMA application_id = 1128428915; PRAGMA user_version = 1; CREATE TABLE t (x);"); }},
      {"a link to our store", [&](const fs::path& f) { fs::create_symlink(store, f); }},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir / "target";
    // remove_all deletes a link itself and does not follow it, so our store outlives the case that
    // points to it.
    fs::remove_all(target);
    c.make(target);
    if (HasFatalFailure()) return;
    const auto before = namesInDir();
    std::string error;
    EXPECT_FALSE(eng::moveSaveStoreAside(target, error));
    // The message has to name the path it refused, whatever the reason.
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_EQ(namesInDir(), before);
  }
  std::string error;
  // The same call now accepts the real store, so the link to it was refused for being a link and
  // not for its content.
  const auto aside = eng::moveSaveStoreAside(store, error);
  ASSERT_TRUE(aside) << error;
  EXPECT_EQ(eng::openSaveStore(*aside, log).store->read("TotalCash"), 5);
}

TEST_F(OpenSaveStoreTest, APathTooLongForTheStoreSaysSo) {
  // Each part has 60 characters, below the usual limit of 255 for one name, so it is the total of
  // 600 or more that is too long.
  fs::path deep = dir;
  while (deep.string().size() < 600) deep /= std::string(60, 'd');
  const auto opened = eng::openSaveStore(deep / "save.db", log, eng::SaveFileChoice::Player);
  EXPECT_EQ(opened.store, nullptr);
  EXPECT_NE(opened.refused.find("the path is too long"), std::string::npos) << opened.refused;
  EXPECT_NE(opened.refused.find("at most"), std::string::npos) << opened.refused;
}

// Changes environment variables for one scope and puts them back when it ends. They belong to the
// whole process, so a value left behind would reach the tests that run later.
class Environment {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change, since the pointer from getenv may not outlive it.
    // An empty optional stands for unset, which is not the same as set to an empty string.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    // A null value removes the variable.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~Environment() {
    // Undone in reverse, so a name set twice ends with the value it had before the first change.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DefaultSaveFile, FollowsTheDataHomeRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An absolute XDG_DATA_HOME wins; unset, empty or relative, it gives way to HOME. A HOME that is
  // unset or relative yields an empty path rather than one that depends on the current folder.
  const Case cases[] = {
      {"/data", "/home/ann", "/data/citybus/save.db"},
      {nullptr, "/home/ann", "/home/ann/.local/share/citybus/save.db"},
      {"", "/home/ann", "/home/ann/.local/share/citybus/save.db"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/citybus/save.db"},
      {nullptr, nullptr, ""},
      {nullptr, "home/ann", ""},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so the variables are restored before the next one sets them.
    Environment env;
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("HOME", c.home);
    EXPECT_EQ(eng::defaultSaveFile(), fs::path(c.expected))
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

TEST(OpenSaveStore, WithoutAnyDataFolderProgressStaysInMemory) {
  eng::Log log;
  eng::LogCapture lines(log);
  // An empty path is what defaultSaveFile() gives when neither variable helps, so this follows
  // that result into the opening.
  auto store = eng::openSaveStore({}, log).store;
  EXPECT_NE(dynamic_cast<eng::MemorySaveStore*>(store.get()), nullptr);
  EXPECT_EQ(lines.count("will not be kept"), 1);
}

}  // namespace
