#include "platform/storage/sqlite_save_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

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

/// Runs the checks and set-up of open() on one connection; the first failure wins.
class Opener {
 public:
  explicit Opener(sqlite3* db) : db_(db) {}

  SqliteSaveStore::OpenError error = SqliteSaveStore::OpenError::None;
  std::string reason;

  bool failed() const { return error != SqliteSaveStore::OpenError::None; }

  void fail(SqliteSaveStore::OpenError e, std::string why) {
    if (failed()) return;
    error = e;
    reason = std::move(why);
  }

  /// Runs `sql`; on an error classifies it: damage means not a store, anything else unusable.
  std::optional<std::string> run(const char* sql, const char* what) {
    if (failed()) return std::nullopt;
    auto r = runSql(db_, sql);
    if (r.rc != SQLITE_OK) {
      const int primary = r.rc & 0xff;
      if (isDamage(r.rc)) {
        fail(SqliteSaveStore::OpenError::NotAStore, sqlite3_errstr(r.rc));
      } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        fail(SqliteSaveStore::OpenError::Unusable, "it is in use by another run of the game");
      } else {
        fail(SqliteSaveStore::OpenError::Unusable, std::string(what) + ": " + sqlite3_errstr(r.rc));
      }
      return std::nullopt;
    }
    return r.first ? r.first : std::string();
  }

  long long runInt(const char* sql, const char* what) {
    auto text = run(sql, what);
    if (!text || text->empty()) return 0;
    return std::stoll(*text);
  }

 private:
  sqlite3* db_;
};

}  // namespace

SqliteSaveStore::OpenResult SqliteSaveStore::open(const std::filesystem::path& file, Log& log) {
  using E = OpenError;
  OpenResult result;
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  const bool exists = std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status)) {
    result.error = E::Unusable;
    result.reason = "it is not a regular file";
    return result;
  }
  // SQLite silently deletes a write-ahead log that sits beside an empty or missing database;
  // such a log may hold a player's progress, so it is treated as a damaged store and kept.
  if (sizeOr0(file) == 0 && sizeOr0(withSuffix(file, "-wal")) > 0) {
    result.error = E::NotAStore;
    result.reason = "a write-ahead log lies beside an empty or missing database";
    return result;
  }

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK || db == nullptr) {
    result.error = E::Unusable;
    result.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return result;
  }
  // Until the file is known to be ours, closing must not checkpoint a log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Opener o(db);
  if (sqlite3_db_readonly(db, "main") == 1) o.fail(E::Unusable, "the file is read-only");
  // Exclusive: a second run of the game gets "busy" instead of sharing the file behind our cache.
  o.run("PRAGMA locking_mode = EXCLUSIVE", "cannot lock the file");
  o.run("PRAGMA synchronous = FULL", "cannot set durable commits");
  const long long appId = o.runInt("PRAGMA application_id", "cannot read the file header");
  const long long version = o.runInt("PRAGMA user_version", "cannot read the file header");
  const long long objects = o.runInt("SELECT count(*) FROM sqlite_schema", "cannot read the schema");
  const long long ourTable =
      o.runInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'save_values'", "cannot read the schema");

  bool fresh = false;
  if (!o.failed()) {
    if (appId == 0 && version == 0 && objects == 0) {
      fresh = true;  // an empty database: nothing in it to lose
    } else if (appId != kApplicationId) {
      o.fail(E::NotAStore, "it is another program's database");
    } else if (version != kSchemaVersion || ourTable != 1) {
      o.fail(E::NotAStore, "it has an unknown layout (version " + std::to_string(version) + ")");
    }
  }
  if (!fresh && !o.failed()) {
    auto check = o.run("PRAGMA integrity_check(1)", "integrity check failed");
    if (check && *check != "ok") {
      std::replace(check->begin(), check->end(), '\n', ' ');  // the log takes one line
      o.fail(E::NotAStore, "integrity check failed: " + *check);
    }
  }
  if (auto mode = o.run("PRAGMA journal_mode = WAL", "cannot use a write-ahead log"); mode && *mode != "wal") {
    o.fail(E::Unusable, "cannot use a write-ahead log (journal mode " + *mode + ")");
  }
  if (fresh) {
    o.run("BEGIN IMMEDIATE", "cannot start the store");
    o.run(kSetApplicationId, "cannot start the store");
    o.run(kSetSchemaVersion, "cannot start the store");
    o.run(kCreateTable, "cannot start the store");
    o.run("COMMIT", "cannot start the store");
  }

  std::unique_ptr<SqliteSaveStore> store;
  if (!o.failed()) {
    store.reset(new SqliteSaveStore(file, log, db));
    db = nullptr;  // owned by the store from here on
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(store->db_, "SELECT key, value FROM save_values", -1, &select, nullptr);
    while (rc == SQLITE_OK && !o.failed()) {
      const int step = sqlite3_step(select);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        rc = step;
        break;
      }
      const bool textKey = sqlite3_column_type(select, 0) == SQLITE_TEXT;
      const bool integer = sqlite3_column_type(select, 1) == SQLITE_INTEGER;
      const auto* key = static_cast<const char*>(sqlite3_column_blob(select, 0));
      const std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      const sqlite3_int64 value = sqlite3_column_int64(select, 1);
      if (!textKey || !integer ||
          value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        o.fail(E::NotAStore, "the entry for \"" + keyText + "\" is not a 32-bit integer");
        break;
      }
      store->cache_.emplace(keyText, Entry{static_cast<std::int32_t>(value), true});
    }
    sqlite3_finalize(select);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(store->db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr);
    if (rc != SQLITE_OK) {
      o.fail(isDamage(rc) ? E::NotAStore : E::Unusable, std::string("cannot read the entries: ") + sqlite3_errstr(rc));
    }
    if (o.failed()) {
      // The destructor closes without a checkpoint: the option is still set.
      result.error = o.error;
      result.reason = o.reason;
      return result;
    }
    sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.store = std::move(store);
    return result;
  }
  sqlite3_close_v2(db);
  result.error = o.error;
  result.reason = o.reason;
  return result;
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
