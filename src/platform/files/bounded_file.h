#pragma once
// Reading a file the game did not write itself (settings, data files), with limits: only a
// regular file, never more than a given size. A pipe, device or folder in a file's place is
// refused by name without a single read, so no such file can hang the game or fill its memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

/// The largest file the game reads as text: 16 MiB.
inline constexpr std::size_t kMaxTextFileBytes = 16u << 20;

struct FileText {
  std::string text;
  /// Empty on success, else one phrase for "<file>: <error>" ("is a folder, not a file").
  std::string error;
  /// Nothing at all at the path (the error is "no such file").
  bool missing = false;
  bool ok() const { return error.empty(); }
};

/// The whole of `path` when it is a regular file (links followed) of at most `maxBytes`.
/// Never blocks: a FIFO or device is refused after opening without waiting for a writer.
FileText readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxTextFileBytes);

/// Empty when `path` is a regular file (links followed), else what is there instead, in the
/// words readBoundedFile uses ("no such file", "is a pipe (FIFO), not a file"). Reads nothing.
std::string notARegularFile(const std::filesystem::path& path);

/// What a file of this st_mode is when it is not a regular one ("is a pipe (FIFO), not a file").
std::string kindOf(unsigned mode);

/// "16 MiB", "512 KiB", "100 bytes": a size limit as messages say it.
std::string sizeText(std::size_t bytes);

}  // namespace eng
