#include "platform/storage/sqlite_save_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/output_file.h"

namespace eng {

namespace {

// Marks the file as this game's store; any other database reads as "not ours".
constexpr int kApplicationId = 0x43427573;  // "CBus"
constexpr int kSchemaVersion = 1;
// Pragmas take no bound parameters; these are the two constants above, spelled out.
constexpr const char* kSetApplicationId = "PRAGMA application_id = 1128428915";
constexpr const char* kSetSchemaVersion = "PRAGMA user_version = 1";
constexpr const char* kCreateTable =
    "CREATE TABLE save_values ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
    ") WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO save_values (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::uintmax_t sizeOr0(const std::filesystem::path& p) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(p, ec);
  return ec ? 0 : size;
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix) {
  return std::filesystem::path(p.string() + suffix);
}

/// One statement run to completion; the text of its first column, if any row came back.
struct StepResult {
  int rc = SQLITE_OK;
  std::optional<std::string> first;
};

StepResult runSql(sqlite3* db, const char* sql) {
  StepResult out;
  sqlite3_stmt* stmt = nullptr;
  out.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (out.rc != SQLITE_OK) return out;
  while ((out.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!out.first) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out.first = text ? std::string(text) : std::string();
    }
  }
  if (out.rc == SQLITE_DONE) out.rc = SQLITE_OK;
  sqlite3_finalize(stmt);
  return out;
}

/// The checks and set-up of open() on one connection; after the first failure every step is a no-op.
class Opener {
 public:
  using E = SqliteSaveStore::OpenError;
  explicit Opener(sqlite3* db) : db_(db) {}

  E error = E::None;
  std::string reason;
  bool foreign = false;
  bool inUse = false;

  bool failed() const { return error != E::None; }
  void fail(E e, std::string why) {
    if (failed()) return;
    error = e;
    reason = std::move(why);
  }

  void prepareConnection() {
    if (sqlite3_db_readonly(db_, "main") == 1) fail(E::Unusable, "the file is read-only");
    // Exclusive: a second run of the game gets "busy" instead of sharing the file behind our cache.
    run("PRAGMA locking_mode = EXCLUSIVE", "cannot lock the file");
    run("PRAGMA synchronous = FULL", "cannot set durable commits");
  }

  /// True for an empty database, which becomes a new store; fails unless the file is an intact store.
  bool checkOwnership() {
    const long long appId = runInt("PRAGMA application_id");
    const long long version = runInt("PRAGMA user_version");
    const long long objects = runInt("SELECT count(*) FROM sqlite_schema");
    const long long ourTable = runInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'save_values'");
    if (failed()) return false;
    if (appId == 0 && version == 0 && objects == 0) return true;  // nothing in it to lose
    if (appId != kApplicationId) {
      fail(E::NotAStore, "it is another program's database");
      foreign = true;
    } else if (version != kSchemaVersion || ourTable != 1) {
      fail(E::NotAStore, "it has an unknown layout (version " + std::to_string(version) + ")");
      foreign = true;
    } else if (auto check = run("PRAGMA integrity_check(1)", "cannot check the file"); check && *check != "ok") {
      std::replace(check->begin(), check->end(), '\n', ' ');  // the log takes one line
      fail(E::NotAStore, "integrity check failed: " + *check);
    }
    return false;
  }

  void useWriteAheadLog() {
    if (auto mode = run("PRAGMA journal_mode = WAL", "cannot use a write-ahead log"); mode && *mode != "wal") {
      fail(E::Unusable, "cannot use a write-ahead log (journal mode " + *mode + ")");
    }
  }

  void createSchema() {
    for (const char* sql : {"BEGIN IMMEDIATE", kSetApplicationId, kSetSchemaVersion, kCreateTable, "COMMIT"}) {
      run(sql, "cannot start the store");
    }
  }

  /// Every row, each checked to be a text key with a 32-bit value.
  std::vector<std::pair<std::string, std::int32_t>> loadEntries() {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    if (failed()) return entries;
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM save_values", -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
      rc = SQLITE_OK;
      const bool textKey = sqlite3_column_type(select, 0) == SQLITE_TEXT;
      const bool integer = sqlite3_column_type(select, 1) == SQLITE_INTEGER;
      const auto* key = static_cast<const char*>(sqlite3_column_blob(select, 0));
      std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      const sqlite3_int64 value = sqlite3_column_int64(select, 1);
      if (!textKey || !integer || value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        fail(E::NotAStore, "the entry for \"" + keyText + "\" is not a 32-bit integer");
        break;
      }
      entries.emplace_back(std::move(keyText), static_cast<std::int32_t>(value));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) failWith(rc, "cannot read the entries");
    return entries;
  }

  sqlite3_stmt* prepareUpsert() {
    sqlite3_stmt* upsert = nullptr;
    if (failed()) return nullptr;
    const int rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc != SQLITE_OK) failWith(rc, "cannot prepare writes");
    return upsert;
  }

 private:
  /// Damage means the file is not a store; anything else means it cannot be used just now.
  void failWith(int rc, const char* what) {
    const int primary = rc & 0xff;
    if (isDamage(rc)) {
      fail(E::NotAStore, sqlite3_errstr(rc));
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      inUse = !failed();
      fail(E::Unusable, "it is in use by another run of the game");
    } else {
      fail(E::Unusable, std::string(what) + ": " + sqlite3_errstr(rc));
    }
  }

  std::optional<std::string> run(const char* sql, const char* what) {
    if (failed()) return std::nullopt;
    auto r = runSql(db_, sql);
    if (r.rc != SQLITE_OK) {
      failWith(r.rc, what);
      return std::nullopt;
    }
    return r.first ? r.first : std::string();
  }

  long long runInt(const char* sql) {
    auto text = run(sql, "cannot read the file header");
    return text && !text->empty() ? std::stoll(*text) : 0;
  }

  sqlite3* db_;
};

// SQLite's Unix file layer takes paths of at most 512 bytes, side-file suffixes included.
constexpr std::size_t kMaxPathBytes = 512;
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

/// Refuses what must not reach SQLite at all; nullopt when the file may be opened.
std::optional<SqliteSaveStore::OpenResult> checkBeforeOpening(const std::filesystem::path& file) {
  using R = SqliteSaveStore::OpenResult;
  using E = SqliteSaveStore::OpenError;
  std::error_code ec;
  const std::size_t length = std::filesystem::absolute(file, ec).string().size() + std::strlen("-journal");
  if (ec || length > kMaxPathBytes) {
    return R{nullptr, E::Unusable,
             "the path is too long (" + std::to_string(length - std::strlen("-journal")) + " bytes; a save store's path may have at most " +
                 std::to_string(kMaxPathBytes - std::strlen("-journal")) + ")"};
  }
  // The store and its side files are written by SQLite: each must be a regular file of its own
  // or absent. A pipe at "-journal" would hang the start; a link would be written through.
  if (std::string problem = notAWritableTarget(file); !problem.empty()) return R{nullptr, E::Unusable, "it " + problem};
  for (const char* suffix : kSideSuffixes) {
    const auto side = withSuffix(file, suffix);
    if (std::string problem = notAWritableTarget(side); !problem.empty()) {
      return R{nullptr, E::Unusable, side.filename().string() + " beside it " + problem};
    }
  }
  // SQLite silently deletes a write-ahead log that sits beside an empty or missing database;
  // such a log may hold a player's progress, so it counts as a damaged store and is kept.
  if (sizeOr0(file) == 0 && sizeOr0(withSuffix(file, "-wal")) > 0) {
    return R{nullptr, E::NotAStore, "a write-ahead log lies beside an empty or missing database"};
  }
  return std::nullopt;
}

}  // namespace

SqliteSaveStore::OpenResult SqliteSaveStore::open(const std::filesystem::path& file, Log& log) {
  if (auto refused = checkBeforeOpening(file)) return std::move(*refused);

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW;
  if (const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
    OpenResult failed{nullptr, OpenError::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return failed;
  }
  // Until the file is known to be ours, closing must not checkpoint a log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Opener o(db);
  o.prepareConnection();
  const bool fresh = o.checkOwnership();
  o.useWriteAheadLog();
  if (fresh) o.createSchema();
  const auto entries = o.loadEntries();
  sqlite3_stmt* upsert = o.prepareUpsert();
  if (o.failed()) {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
    return OpenResult{nullptr, o.error, o.reason, o.foreign, o.inUse};
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(file, log, db));
  store->upsert_ = upsert;
  for (const auto& [key, value] : entries) store->cache_.emplace(key, Entry{value, true});
  return OpenResult{std::move(store), OpenError::None, {}};
}

bool SqliteSaveStore::inUse(const std::filesystem::path& file) {
  if (checkBeforeOpening(file)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A running game holds its store exclusively from its first read: taking the same lock fails.
  const int rc = runSql(db, "BEGIN EXCLUSIVE").rc;
  if (rc == SQLITE_OK) runSql(db, "ROLLBACK");
  sqlite3_close_v2(db);
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteSaveStore::headerIsOurs(const std::filesystem::path& file) {
  // The database header: the magic text, then big-endian fields; user_version at 60,
  // application_id at 68.
  unsigned char header[100] = {};
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  const std::size_t got = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  const auto field = [&](int at) {
    return static_cast<std::uint32_t>(header[at]) << 24 | static_cast<std::uint32_t>(header[at + 1]) << 16 |
           static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
  };
  return got == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0 &&
         field(68) == static_cast<std::uint32_t>(kApplicationId) && field(60) == kSchemaVersion;
}

bool SqliteSaveStore::isSqliteFile(const std::filesystem::path& file) {
  if (checkBeforeOpening(file)) return false;
  char magic[16] = {};
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  const std::size_t got = std::fread(magic, 1, sizeof magic, f);
  std::fclose(f);
  return got == sizeof magic && std::memcmp(magic, "SQLite format 3", 16) == 0;
}

bool SqliteSaveStore::holdsOurStore(const std::filesystem::path& file) {
  // The header may not name us yet while the newest pages wait in the write-ahead log, so the
  // marks are read through SQLite.
  if (!isSqliteFile(file)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  runSql(db, "PRAGMA query_only = 1");
  const auto id = runSql(db, "PRAGMA application_id");
  const auto version = runSql(db, "PRAGMA user_version");
  const auto table = runSql(db,
                            "SELECT count(*) FROM pragma_table_info('save_values')"
                            " WHERE (name = 'key' AND type = 'TEXT') OR (name = 'value' AND type = 'INTEGER')");
  sqlite3_close_v2(db);
  return id.first == std::to_string(kApplicationId) && version.first == std::to_string(kSchemaVersion) &&
         table.rc == SQLITE_OK && table.first == "2";
}

SqliteSaveStore::SqliteSaveStore(std::filesystem::path file, Log& log, sqlite3* db)
    : file_(std::move(file)), log_(log), db_(db) {}

SqliteSaveStore::~SqliteSaveStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

std::int32_t SqliteSaveStore::read(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? 0 : it->second.value;
}

std::int64_t SqliteSaveStore::rowsWritten() const { return sqlite3_total_changes64(db_); }

bool SqliteSaveStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void SqliteSaveStore::write(std::string_view key, std::int32_t value) {
  auto it = cache_.find(key);
  if (it != cache_.end() && it->second.value == value && it->second.saved) return;  // already stored
  if (it == cache_.end()) {
    it = cache_.emplace(std::string(key), Entry{value, false}).first;
  } else {
    it->second = Entry{value, false};
  }
  // The cache takes the value even when the commit fails, so the run stays consistent.
  it->second.saved = persist(key, value);
  if (!it->second.saved) {
    anyUnsaved_ = true;
    return;
  }
  if (anyUnsaved_) retryUnsaved();
  if (failing_ && !anyUnsaved_) {
    failing_ = false;
    log_.info("Saving to " + file_.string() + " works again");
  }
}

bool SqliteSaveStore::persist(std::string_view key, std::int32_t value) {
  sqlite3_bind_text64(upsert_, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert_, 2, value);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc == SQLITE_DONE) return true;
  if (!failing_) {
    failing_ = true;
    log_.error("Could not save to " + file_.string() + " (" + sqlite3_errstr(rc) +
               "): progress from now on may not be kept");
  }
  return false;
}

void SqliteSaveStore::retryUnsaved() {
  for (auto& [key, entry] : cache_) {
    if (!entry.saved && !(entry.saved = persist(key, entry.value))) return;
  }
  anyUnsaved_ = false;
}

}  // namespace eng
