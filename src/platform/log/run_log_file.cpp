#include "platform/log/run_log_file.h"

#include <algorithm>
#include <utility>
#include <ctime>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

namespace {
// Only names this class makes, "run-20260101-093000.log" or "run-20260101-093000-2.log": any
// other file in the folder is somebody else's and is never removed.
bool isOurRunLog(const std::string& name) {
  const auto digits = [&](std::size_t from, std::size_t count) {
    if (name.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
  };
  // In "run-20260101-093000.log" the date fills 4..11, the dash is 12 and the time fills 13..18.
  // At least 20 characters keeps name[19] in range, here and in the sort below.
  if (name.rfind("run-", 0) != 0 || !digits(4, 8) || name.size() < 20 || name[12] != '-' || !digits(13, 6)) return false;
  std::size_t at = 19;
  if (name[at] == '-') {
    const std::size_t from = ++at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
    if (at == from || at - from > 2) return false;
  }
  return name.compare(at, std::string::npos, ".log") == 0;
}
}  // namespace

RunLogFile::RunLogFile(Log& log, const fs::path& folder, int keep) : log_(log) {
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log_.warning("Cannot make the log folder " + folder.string() + " (" + ec.message() + "): this run keeps no log file");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "run-%Y%m%d-%H%M%S", &local);
  // Two runs in one second get their own files.
  for (int n = 0; n < 100 && !file_; ++n) {
    path_ = folder / (std::string(name) + (n ? "-" + std::to_string(n) : "") + ".log");
    if (fs::exists(path_, ec)) continue;
    file_ = std::fopen(path_.c_str(), "wx");
  }
  if (!file_) {
    log_.warning("Cannot write a log file in " + folder.string() + ": this run keeps no log file");
    path_.clear();
    return;
  }
  sink_ = log_.addSink([f = file_](const LogEntry& e) {
    const char* tag = e.level == LogLevel::Error ? "error" : e.level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(f, "[%s] %s\n", tag, e.text.c_str());
    std::fflush(f);
  });
  std::vector<fs::path> runs;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // This run's own file is never pruned: a clock that was once ahead may have stamped older
    // logs later than it.
    if (entry.path() == path_) continue;
    if (isOurRunLog(entry.path().filename().string()) && entry.is_regular_file(ec)) runs.push_back(entry.path());
  }
  // By time, then by the number a second run in the same second adds.
  const auto order = [](const fs::path& p) {
    const std::string name = p.filename().string();
    return std::make_pair(name.substr(4, 15), name[19] == '-' ? std::stoi(name.substr(20)) : 0);
  };
  std::sort(runs.begin(), runs.end(), [&](const fs::path& a, const fs::path& b) { return order(a) < order(b); });
  const std::size_t others = keep > 1 ? static_cast<std::size_t>(keep - 1) : 0;
  const std::size_t excess = runs.size() > others ? runs.size() - others : 0;
  for (std::size_t i = 0; i < excess; ++i) fs::remove(runs[i], ec);
}

RunLogFile::~RunLogFile() {
  if (!file_) return;
  log_.removeSink(sink_);
  std::fclose(file_);
}

}  // namespace eng
