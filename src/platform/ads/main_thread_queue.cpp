/*
 * Batches posted callables under one mutex and runs each batch outside it.
 */
#include "platform/ads/main_thread_queue.h"

namespace eng {

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::runPending() {
  std::vector<std::function<void()>> running;
  {
    std::lock_guard lock(mutex_);
    // Tasks run after the lock is released, so one may call post() without deadlock.
    running.swap(tasks_);
  }
  for (auto& task : running) task();
  return running.size();
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return tasks_.empty();
}

}  // namespace eng
