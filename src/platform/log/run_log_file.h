#pragma once
// Keeps each run's debug log in a file of its own in a folder, and only the newest few runs.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/log/log.h"

namespace eng {

class RunLogFile {
 public:
  /// Files are "run-<time>.log" in `folder`; of the files named so, all but the newest `keep`
  /// (this one included) are removed. Does nothing when `folder` is empty or cannot be made or
  /// written (an empty folder never means the current one).
  RunLogFile(Log& log, const std::filesystem::path& folder, int keep = 5);
  ~RunLogFile();
  RunLogFile(const RunLogFile&) = delete;
  RunLogFile& operator=(const RunLogFile&) = delete;

  bool open() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

 private:
  Log& log_;
  std::FILE* file_ = nullptr;
  int sink_ = 0;
  std::filesystem::path path_;
};

}  // namespace eng
