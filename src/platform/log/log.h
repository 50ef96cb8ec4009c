#pragma once
// The debug log: one place the game writes diagnostics to. Sinks decide where lines go
// (stderr in development runs, a buffer that tests read, a file under the state home).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

/// `text` with every control character written out ("\\n", "\\x1b", "\\u009b"), so it prints as
/// one line and sends a terminal nothing but text.
std::string escapeControls(std::string_view text);

/// Every line written is passed through escapeControls before any sink sees it.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  /// Adds a sink; returns its id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  /// A sink that prints "[info] text" lines of `least` and above to stderr.
  static Sink stderrSink(LogLevel least = LogLevel::Info);

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
};

/// Collects every line written while it lives; tests read it.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  /// True when some line contains `fragment`.
  bool contains(std::string_view fragment) const;
  /// How many lines contain `fragment`.
  int count(std::string_view fragment) const;
  void clear() { entries_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<LogEntry> entries_;
};

}  // namespace eng
