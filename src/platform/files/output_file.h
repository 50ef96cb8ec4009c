#pragma once
// The one rule for every file the game writes on the user's behalf (store, settings, logs,
// screenshots, frame files): it writes a new name or replaces a regular file, never through a
// pipe, device or link, and replaces only by renaming a finished copy of its own over the target.
// It renames aside only regular files, and never over anything.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// Empty when the game may write `path`: nothing is there, or a regular file that is not a link.
/// Else what is there ("is a pipe (FIFO), not a file", "is a symbolic link, not a file"). Touches nothing.
std::string notAWritableTarget(const std::filesystem::path& path);

/// A file written in pieces that appears at its path whole, or not at all: the bytes go to a copy
/// of our own beside the target, renamed over it by commit() once all are on the disk.
class OutputFile {
 public:
  /// Checks the target and opens the copy; error() says why not.
  explicit OutputFile(std::filesystem::path target);
  /// Removes the copy unless commit() renamed it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Buffered; after the first failure writes nothing more (error() keeps why).
  void write(std::string_view bytes);
  /// Flushes, syncs and renames the copy over the target, checked again first; false with error().
  bool commit();
  bool ok() const { return error_.empty(); }
  /// Empty, or one phrase ("No space left on device", "is a device, not a file").
  const std::string& error() const { return error_; }
  const std::filesystem::path& target() const { return target_; }

 private:
  void flush();
  void fail(std::string why);
  std::filesystem::path target_;
  std::string temp_;
  int fd_ = -1;
  std::string buffer_;
  std::string error_;
};

/// The whole of `bytes` at `path` by the rule above. Empty on success, else why it failed. The new
/// file gets the permissions any new file would under the process's umask.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

/// Renames `from` to `to` unless something is there already (nothing is ever replaced); returns 0
/// or an errno value.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

/// Makes a rename or a new file in `folder` survive a power cut.
void syncFolder(const std::filesystem::path& folder);

/// Renames the regular file `file` to a free "<file>.<label>-<local time>[-n]", with each present
/// "<file><suffix>" of `companions` to the same name plus its suffix; nothing is replaced or deleted.
/// Refuses what is not a regular file (a link, a folder): that is not the game's to move.
/// Returns the new name, or nothing with `error` filled.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string_view label,
                                              std::string& error,
                                              std::initializer_list<std::string_view> companions = {});

}  // namespace eng
