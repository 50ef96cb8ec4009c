#pragma once
// Where the game keeps its save store, and how it opens it without ever losing a player's file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/save_store.h"

namespace eng {

/// Who chose the store's file: the game (its place under the data home) or the player (--save-file).
enum class SaveFileChoice { Game, Player };

struct OpenedSaveStore {
  /// Null when refused.
  std::unique_ptr<SaveStore> store;
  /// Why the game must not start on this file (another run of the game holds it; the player's
  /// file is not a store of ours, or cannot be used). Nothing was changed.
  std::string refused;
  /// The store is in memory only, and why: the game's own file could not be used.
  std::string notKept;
};

/// Opens the save store in `file`. Creates missing folders (user-only). The file and the side
/// files SQLite keeps beside it must each be a regular file or absent: no pipe, device or link.
/// A file of the game's choosing that is not a valid store is renamed aside with a timestamp
/// (never overwritten, never deleted) and a fresh store starts; the log says where it went. A file
/// the player named is never moved: anything but a usable store of ours is refused. When the
/// game's own file cannot be used, the store is in memory and the log says once, as an error,
/// that progress will not be kept. A write-ahead log that turns our store into another program's
/// is moved aside on its own. Never throws for a bad file or folder.
OpenedSaveStore openSaveStore(const std::filesystem::path& file, Log& log, SaveFileChoice choice = SaveFileChoice::Game);

/// Moves the store in `file` (and its side files) to "<file>.reset-<time>" so the next run starts
/// afresh; nothing is deleted. Only a regular file holding a store of this game moves: anything
/// else is refused untouched, and so is a store a running game holds. Returns the new name, or
/// nothing with `error` filled.
std::optional<std::filesystem::path> moveSaveStoreAside(const std::filesystem::path& file, std::string& error);

/// The save file under the user's data home: $XDG_DATA_HOME/citybus/save.db, or
/// $HOME/.local/share/citybus/save.db when XDG_DATA_HOME is unset, empty or relative.
/// Empty when neither gives an absolute folder.
std::filesystem::path defaultSaveFile();

}  // namespace eng
