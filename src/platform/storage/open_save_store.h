#pragma once
// Where the game keeps its save store, and how it opens it without ever losing a player's file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/save_store.h"

namespace eng {

/// Opens the save store in `file` for the game. Creates missing folders (user-only). A file that is
/// not a valid store is renamed aside with a timestamp (never overwritten, never deleted) and a
/// fresh store starts; the log says where it went. When no file can be used, returns an in-memory
/// store and logs once that progress will not be kept; `notKept`, when given, receives why. A
/// write-ahead log that turns our store into another program's is moved aside on its own.
/// Never throws for a bad file or folder.
std::unique_ptr<SaveStore> openSaveStore(const std::filesystem::path& file, Log& log, std::string* notKept = nullptr);

/// Moves the store in `file` (and its side files) to "<file>.reset-<time>" so the next run starts
/// afresh; nothing is deleted. Refused while a running game holds the store. Returns the new
/// name, or nothing with `error` filled.
std::optional<std::filesystem::path> moveSaveStoreAside(const std::filesystem::path& file, std::string& error);

/// The save file under the user's data home: $XDG_DATA_HOME/citybus/save.db, or
/// $HOME/.local/share/citybus/save.db when XDG_DATA_HOME is unset, empty or relative.
/// Empty when neither gives an absolute folder.
std::filesystem::path defaultSaveFile();

}  // namespace eng
