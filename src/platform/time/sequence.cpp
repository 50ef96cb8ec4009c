/*
 * Drives coroutines through waits in game time. Starting one takes over its frame and runs it to
 * its first wait, which leaves a wake time in the promise; each later pass resumes those whose
 * time has come. Stopping only marks an entry, and frames are destroyed once no pass is running,
 * so a sequence can stop itself.
 */
#include "platform/time/sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/time/clock.h"
#include "platform/time/delayed_calls.h"

namespace eng {

void Sequence::promise_type::unhandled_exception() noexcept {
  std::fputs("fatal: an exception escaped a timed sequence\n", stderr);
  std::terminate();
}

void Sequence::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  // Counts from the clock's current time, not the previous wake time: a 1 s wait reached at 5.01
  // ends at 6.01.
  promise.wakeAt = (promise.clock ? promise.clock->time() : 0.0) + seconds;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

SequenceRunner::~SequenceRunner() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

void SequenceRunner::start(std::uint64_t owner, std::weak_ptr<const void> alive, Sequence sequence) {
  Sequence::Handle handle = sequence.release();
  if (!handle) return;
  handle.promise().clock = &clock_;
  entries_.push_back(std::make_unique<Entry>(Entry{owner, std::move(alive), handle}));
  // Keep a stable pointer: resuming may start more sequences and grow the vector.
  Entry* entry = entries_.back().get();
  // A counter rather than a flag, because a resumed sequence may start another and nest this call.
  ++busy_;
  resume(*entry);
  --busy_;
  collect();
}

void SequenceRunner::resume(Entry& entry) {
  if (entry.stopped || entry.handle.done()) return;
  entry.handle.resume();
}

void SequenceRunner::stopAll(std::uint64_t owner) {
  for (auto& e : entries_) {
    if (e->owner == owner) e->stopped = true;
  }
  collect();
}

void SequenceRunner::resumeDue(double now) {
  // Sequences started during this pass have already run their first part; skip them.
  const std::size_t count = entries_.size();
  // Picked before any runs, so a sequence that waits 0 seconds again resumes in the next pass
  // instead of looping here.
  std::vector<Entry*> due;
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!e.stopped && !e.handle.done() && e.handle.promise().wakeAt <= now + kDueTolerance) due.push_back(&e);
  }
  ++busy_;
  for (Entry* e : due) {
    // Tested just before resuming, since an earlier sequence in this pass may have released the
    // owner.
    if (e->alive.expired()) e->stopped = true;
    resume(*e);
  }
  --busy_;
  collect();
}

std::size_t SequenceRunner::running(std::uint64_t owner) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [owner](const auto& e) {
    return e->owner == owner && !e->stopped && !e->handle.done();
  }));
}

void SequenceRunner::collect() {
  // While a pass runs, entries are referenced from the stack; the outermost caller collects.
  if (busy_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    if (e->stopped || e->handle.done() || e->alive.expired()) {
      // A coroutine handle does not own its frame, so erasing the entry alone would leak it.
      e->handle.destroy();
      return true;
    }
    return false;
  });
}

}  // namespace eng
