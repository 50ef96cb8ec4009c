#pragma once
// Work handed to the main thread: any thread posts, the main thread runs it at a fixed
// point of the frame. How SDK callbacks reach the game without locks in game code.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  /// Any thread.
  void post(std::function<void()> task);
  /// Main thread: runs, in order, the tasks posted before this call; tasks they post wait
  /// for the next call. Returns how many ran.
  std::size_t runPending();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
