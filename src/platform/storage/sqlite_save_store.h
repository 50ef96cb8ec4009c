#pragma once
// The save store kept in one SQLite file: one row per key, a write-through cache loaded at open.
// Reads never touch the file. A write of a new value commits at once (WAL, synchronous=FULL), so
// a write that has returned survives a crash or a power cut; a write of the value already stored
// costs nothing. The file is held exclusively while the store is open.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/storage/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteSaveStore final : public SaveStore {
 public:
  enum class OpenError {
    None,
    /// The file holds something other than an intact store of ours (damaged, foreign, junk).
    NotAStore,
    /// The file could not be used at all (no permission, read-only, locked by another run, I/O).
    Unusable,
  };
  struct OpenResult {
    std::unique_ptr<SqliteSaveStore> store;  ///< null unless error is None
    OpenError error = OpenError::None;
    std::string reason;  ///< one short phrase for the log
    /// NotAStore because the file (with its write-ahead log) names another program or layout.
    bool foreign = false;
    /// Unusable because another run of the game holds the file.
    bool inUse = false;
  };

  /// Opens the store in `file`, creating it when the file is absent or empty. Writes nothing to a
  /// file it reports as NotAStore (SQLite may still roll back a foreign database's unfinished
  /// transaction while reading it). `log` receives write failures later and must outlive the store.
  static OpenResult open(const std::filesystem::path& file, Log& log);

  /// True while another connection (a running game) holds the store in `file`. Writes nothing.
  static bool inUse(const std::filesystem::path& file);
  /// True when the file's own header, without any write-ahead log, marks one of our stores.
  static bool headerIsOurs(const std::filesystem::path& file);
  /// True when `file` is a regular file that begins as an SQLite database does. Reads 16 bytes.
  static bool isSqliteFile(const std::filesystem::path& file);
  /// True when the file is an SQLite database marked as one of our stores, holding our table.
  /// Opens only an SQLite file, changes nothing in it (no checkpoint).
  static bool holdsOurStore(const std::filesystem::path& file);

  ~SqliteSaveStore() override;
  SqliteSaveStore(const SqliteSaveStore&) = delete;
  SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

  std::int32_t read(std::string_view key) const override;
  void write(std::string_view key, std::int32_t value) override;
  bool hasKey(std::string_view key) const override;
  /// False from a failed commit until every entry is saved again.
  bool keepingProgress() const override { return !anyUnsaved_ && !failing_; }

  const std::filesystem::path& file() const { return file_; }
  /// Rows written by SQL since open: one per committed change (diagnostics and tests).
  std::int64_t rowsWritten() const;

 private:
  struct Entry {
    std::int32_t value;
    bool saved;  ///< false after a failed commit, so the same value is tried again
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  SqliteSaveStore(std::filesystem::path file, Log& log, sqlite3* db);
  /// Commits one row; false (logged once per failing spell) when it did not reach the file.
  bool persist(std::string_view key, std::int32_t value);
  /// After a commit succeeds again: commits the entries whose earlier commit failed.
  void retryUnsaved();

  std::filesystem::path file_;
  Log& log_;
  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  bool failing_ = false;     ///< a commit failed; logged once until every entry is saved again
  bool anyUnsaved_ = false;  ///< some entry's value has not reached the file
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> cache_;
};

}  // namespace eng
