#pragma once
// Work wanted later, done now: a slice at the end of each frame, on the main thread (the
// browser has no other), while the frame's budget lasts. Each job is a step that does a few
// milliseconds of work and says whether more is left. What a job makes must not depend on
// when its slices run, so a load that cannot wait may finish it at once.
#include <deque>
#include <functional>

namespace eng {

class WorkAhead {
 public:
  /// Does one slice; returns false once the job is done.
  using Step = std::function<bool()>;

  /// Queues a job behind the others.
  void add(Step step);
  /// Runs slices, the oldest job first, until `budgetSeconds` of real time have gone; at
  /// least one slice when any job is queued.
  void runSlices(double budgetSeconds);
  /// Runs every queued job to its end (a load that needs what they make).
  void finishAll();
  bool idle() const { return jobs_.empty(); }

 private:
  /// One slice of the oldest job; false when no job is left.
  bool runOne();
  std::deque<Step> jobs_;
};

}  // namespace eng
