#pragma once
// Application services the game asks of the platform: quitting, keeping the screen awake,
// the frame-rate target and vertical sync, opening web addresses.
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Log;

class Application {
 public:
  explicit Application(Log& log) : log_(log) {}

  void quit();
  bool quitRequested() const { return quitRequested_; }

  void setKeepScreenAwake(bool keep);
  bool keepScreenAwake() const { return keepScreenAwake_; }

  /// Frames per second the shell paces to; -1 means as fast as possible.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  /// 0 = no vertical sync, 1 = every vertical blank.
  int vSyncCount() const { return vSyncCount_; }
  void setVSyncCount(int count) { vSyncCount_ = count; }

  /// Opens an http or https address in the system's handler. Anything else is refused and
  /// logged. Returns true when the handler was started.
  bool openURL(const std::string& address);
  /// Replaces how addresses are opened (tests record them instead of starting a browser).
  void setUrlOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& openedURLs() const { return opened_; }

  /// A standing message for the person at the screen (the log may be out of sight), such as
  /// "progress will not be kept"; the window shows it over the first seconds of the run. Empty: none.
  void setNotice(std::string text) { notice_ = std::move(text); }
  const std::string& notice() const { return notice_; }

  /// Handlers started by openURL that have not exited and been reaped yet.
  int runningHandlers() const { return handlers_->load(); }
  /// Process id of the last handler started (0 before the first).
  pid_t lastHandlerPid() const { return lastHandlerPid_; }

 private:
  Log& log_;
  bool quitRequested_ = false;
  bool keepScreenAwake_ = false;
  int targetFrameRate_ = -1;
  int vSyncCount_ = 1;
  std::function<bool(const std::string&)> opener_;
  std::vector<std::string> opened_;
  std::string notice_;
  // Shared with the reaper threads, which may outlive this object.
  std::shared_ptr<std::atomic<int>> handlers_ = std::make_shared<std::atomic<int>>(0);
  pid_t lastHandlerPid_ = 0;
};

}  // namespace eng
