#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

int Log::addSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  return nextId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::write(LogLevel level, std::string_view text) {
  const LogEntry entry{level, std::string(text)};
  // A sink may remove itself while we deliver; iterate over a copy of the ids.
  auto snapshot = sinks_;
  for (const auto& e : snapshot) e.sink(entry);
}

Log::Sink Log::stderrSink() {
  return [](const LogEntry& e) {
    const char* tag = e.level == LogLevel::Error ? "error" : e.level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %s\n", tag, e.text.c_str());
  };
}

LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.addSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { log_.removeSink(id_); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(std::string_view fragment) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.text.find(fragment) != std::string::npos;
  }));
}

}  // namespace eng
