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

std::string escapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      // U+0080..U+009F: terminals read these as control sequences too (CSI is U+009B).
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 15];
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Log::write(LogLevel level, std::string_view text) {
  // Lines often quote outside input (file names, settings, addresses): one entry stays one line
  // and can carry no terminal escape.
  const LogEntry entry{level, escapeControls(text)};
  // A sink may remove itself while we deliver; iterate over a copy of the ids.
  auto snapshot = sinks_;
  for (const auto& e : snapshot) e.sink(entry);
}

Log::Sink Log::stderrSink(LogLevel least) {
  return [least](const LogEntry& e) {
    if (e.level < least) return;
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
