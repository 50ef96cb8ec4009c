#include "platform/storage/open_save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/storage/sqlite_save_store.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

fs::path withSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

/// Creates each missing folder of `folder` with user-only access; existing ones are left as they are.
bool makeFolders(const fs::path& folder, std::string& error) {
  fs::path prefix;
  for (const auto& part : folder) {
    prefix /= part;
    struct stat st {};
    if (::stat(prefix.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      error = "cannot create the folder " + prefix.string() + ": a file of that name is in the way";
      return false;
    }
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create the folder " + prefix.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

OpenedSaveStore inMemory(Log& log, const std::string& why) {
  log.error("Progress will not be kept after this run: " + why);
  return OpenedSaveStore{std::make_unique<MemorySaveStore>(true), {}, why};
}

OpenedSaveStore refuse(const std::string& why) { return OpenedSaveStore{nullptr, why, {}}; }

/// Moves the write-ahead log (and its index) beside `file` to a free "<file>-wal.foreign-<time>".
std::optional<fs::path> moveLogAside(const fs::path& file, std::string& error) {
  auto aside = setAside(withSuffix(file, "-wal"), "foreign", error);
  if (!aside) return std::nullopt;
  // The index only describes the log; a stale one would be rebuilt, but keep it with its log.
  const fs::path shm = withSuffix(file, "-shm");
  if (present(shm) && notAWritableTarget(shm).empty()) renameNoReplace(shm, withSuffix(*aside, "-shm"));
  syncFolder(file.parent_path());
  return aside;
}

std::optional<fs::path> absoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path p(value);
  if (!p.is_absolute()) return std::nullopt;  // relative values are to be ignored
  return p;
}

}  // namespace

OpenedSaveStore openSaveStore(const fs::path& file, Log& log, SaveFileChoice choice) {
  const bool players = choice == SaveFileChoice::Player;
  if (file.empty()) return inMemory(log, "there is no data folder (neither XDG_DATA_HOME nor HOME is set)");
  std::string error;
  if (!makeFolders(file.parent_path(), error)) return players ? refuse(error) : inMemory(log, error);

  bool existed = present(file);
  // What SQLite adds while reading a file it then calls no store goes again with a refusal.
  std::vector<fs::path> madeBySqlite;
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!present(withSuffix(file, suffix))) madeBySqlite.push_back(withSuffix(file, suffix));
  }
  const auto refuseUntouched = [&](const std::string& why) {
    for (const fs::path& side : madeBySqlite) {
      std::error_code ec;
      if (fs::is_regular_file(fs::symlink_status(side, ec)) && fs::file_size(side, ec) == 0) fs::remove(side, ec);
    }
    return refuse(why);
  };
  auto opened = SqliteSaveStore::open(file, log);
  // Our store, turned into another program's by the write-ahead log lying beside it: the log is
  // the stranger. It goes aside and the player's file opens as it is.
  if (opened.foreign && present(withSuffix(file, "-wal")) && SqliteSaveStore::headerIsOurs(file)) {
    if (auto aside = moveLogAside(file, error)) {
      log.warning("The write-ahead log beside " + file.string() + " belongs to another database (" + opened.reason +
                  "); kept it as " + aside->string() + " and opened the store without it");
      opened = SqliteSaveStore::open(file, log);
    }
  }
  if (opened.error == SqliteSaveStore::OpenError::NotAStore) {
    const std::string what = file.string() + " is not a valid save store (" + opened.reason + ")";
    // A file the player named may be anything of theirs: it is theirs to move, not ours.
    if (players) return refuseUntouched(what + "; it was left as it is");
    auto aside = setAside(file, "corrupt", error, {"-wal", "-shm", "-journal"});
    if (!aside) return inMemory(log, what + " and could not be moved aside: " + error);
    log.warning(what + "; kept it as " + aside->string() + " and started a new store");
    existed = false;
    opened = SqliteSaveStore::open(file, log);
  }
  // Two games on one store would each keep their own cash: the second one does not start.
  if (opened.inUse) return refuse("the save store " + file.string() + " is in use by another run of the game; quit it first");
  if (!opened.store) {
    const std::string why = "cannot use " + file.string() + " (" + opened.reason + ")";
    return players ? refuseUntouched(why) : inMemory(log, why);
  }
  if (!existed) syncFolder(file.parent_path());
  log.info("Save store: " + file.string());
  return OpenedSaveStore{std::move(opened.store), {}, {}};
}

std::optional<fs::path> moveSaveStoreAside(const fs::path& file, std::string& error) {
  if (!present(file)) {
    error = "there is no save store at " + file.string();
    return std::nullopt;
  }
  if (std::string problem = notAWritableTarget(file); !problem.empty()) {
    error = file.string() + " " + problem + "; only a save store of this game is moved";
    return std::nullopt;
  }
  const std::string notOurs = file.string() + " is not a save store of this game; it was left as it is";
  if (!SqliteSaveStore::isSqliteFile(file)) {
    error = notOurs;
    return std::nullopt;
  }
  // A running game would go on saving into the moved file, and this run's fresh start would be lost.
  if (SqliteSaveStore::inUse(file)) {
    error = "the save store " + file.string() + " is in use by a running game; quit it first";
    return std::nullopt;
  }
  if (!SqliteSaveStore::holdsOurStore(file)) {
    error = notOurs;
    return std::nullopt;
  }
  return setAside(file, "reset", error, {"-wal", "-shm", "-journal"});
}

fs::path defaultSaveFile() {
  if (auto data = absoluteFolder("XDG_DATA_HOME")) return *data / "citybus" / "save.db";
  if (auto home = absoluteFolder("HOME")) return *home / ".local" / "share" / "citybus" / "save.db";
  return {};
}

}  // namespace eng
