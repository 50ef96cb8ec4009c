#pragma once
// Timed sequences: C++20 coroutines that wait in scaled game seconds.
//
//   eng::Sequence ShowMessage() {
//     panel.setActive(true);
//     co_await eng::waitSeconds(4);   // scaled seconds
//     panel.setActive(false);
//   }
//
// A component starts one with startSequence(ShowMessage()); the runner owns it from then on.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Clock;

/// Awaitable: suspend for `seconds` of scaled game time (0 waits until the next frame).
struct WaitSeconds {
  double seconds;
};
inline WaitSeconds waitSeconds(double seconds) { return WaitSeconds{seconds}; }

class Sequence {
 public:
  struct promise_type {
    const Clock* clock = nullptr;
    double wakeAt = 0.0;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    struct WaitAwaiter {
      promise_type& promise;
      double seconds;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept;
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(WaitSeconds wait) { return WaitAwaiter{*this, wait.seconds}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  /// Gives up ownership of the coroutine frame (the runner takes it).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

/// Runs the sequences of every component. Stopping removes a sequence from the runner before
/// its frame is destroyed, so nothing resumes freed memory.
class SequenceRunner {
 public:
  explicit SequenceRunner(const Clock& clock) : clock_(clock) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  /// Starts `sequence` now: it runs up to its first wait inside this call.
  void start(std::uint64_t owner, std::weak_ptr<const void> alive, Sequence sequence);
  /// Stops every sequence of `owner`. Safe from inside one of them (it ends at its next wait).
  void stopAll(std::uint64_t owner);
  /// Resumes every sequence whose wait is over.
  void resumeDue(double now);
  std::size_t running(std::uint64_t owner) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t owner;
    std::weak_ptr<const void> alive;
    Sequence::Handle handle;
    bool stopped = false;
  };
  void resume(Entry& entry);
  void collect();

  const Clock& clock_;
  int busy_ = 0;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace eng
