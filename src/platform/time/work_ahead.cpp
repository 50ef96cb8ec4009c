/*
 * Works through queued jobs from the front, one slice per runOne call; the budgeted loop and the
 * run-to-end loop both stop when it reports an empty queue.
 */
#include "platform/time/work_ahead.h"

#include <chrono>

namespace eng {

void WorkAhead::add(Step step) {
  if (step) jobs_.push_back(std::move(step));
}

bool WorkAhead::runOne() {
  if (jobs_.empty()) return false;
  // Taken out while it runs: a step may queue more work.
  Step step = std::move(jobs_.front());
  jobs_.pop_front();
  // An unfinished job returns to the front, ahead of work its step just queued.
  if (step()) jobs_.push_front(std::move(step));
  return !jobs_.empty();
}

void WorkAhead::runSlices(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
  while (runOne() && Clock::now() < end) {
  }
}

void WorkAhead::finishAll() {
  while (runOne()) {
  }
}

}  // namespace eng
