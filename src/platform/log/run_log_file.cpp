#include "platform/log/run_log_file.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

RunLogFile::RunLogFile(Log& log, const fs::path& folder, int keep) : log_(log) {
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return;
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
  if (!file_) return;
  sink_ = log_.addSink([f = file_](const LogEntry& e) {
    const char* tag = e.level == LogLevel::Error ? "error" : e.level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(f, "[%s] %s\n", tag, e.text.c_str());
    std::fflush(f);
  });
  std::vector<fs::path> runs;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("run-", 0) == 0 && entry.path().extension() == ".log") runs.push_back(entry.path());
  }
  std::sort(runs.begin(), runs.end());  // the names sort by time
  const std::size_t excess = runs.size() > static_cast<std::size_t>(keep) ? runs.size() - keep : 0;
  for (std::size_t i = 0; i < excess; ++i) fs::remove(runs[i], ec);
}

RunLogFile::~RunLogFile() {
  if (!file_) return;
  log_.removeSink(sink_);
  std::fclose(file_);
}

}  // namespace eng
