#pragma once
// Delayed calls: "run this operation of mine in N seconds of game time". The queue knows
// nothing of components; it holds an owner id, a liveness token and the call itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Seconds by which a call may run early, so that frame-aligned times are met on their frame.
inline constexpr double kDueTolerance = 1e-9;

class DelayedCalls {
 public:
  using Call = std::function<void()>;

  /// Schedules `call` at game time `dueTime`. Earlier calls of the same name stay scheduled.
  void schedule(std::uint64_t owner, std::weak_ptr<const void> alive, std::string name, double dueTime, Call call);
  /// Removes every call of `owner`, or only those named `name` when it is not empty.
  void cancel(std::uint64_t owner, const std::string& name = {});
  bool isScheduled(std::uint64_t owner, const std::string& name = {}) const;
  /// Runs every call whose time has come, in due order (then scheduling order). Calls scheduled
  /// while running with a due time already reached run in the same pass.
  void runDue(double now);
  std::size_t size() const { return calls_.size(); }

  /// A call still to run, for diagnostics and tests.
  struct Pending {
    std::uint64_t owner = 0;
    std::string name;
    double due = 0.0;
    std::uint64_t order = 0;  ///< how many calls were scheduled before it
  };
  /// The calls still to run (not cancelled, owner alive), in scheduling order.
  std::vector<Pending> pending() const;
  /// How many calls were ever scheduled: the next call's order.
  std::uint64_t scheduledSoFar() const { return nextOrder_; }

 private:
  struct Entry {
    std::uint64_t owner;
    std::weak_ptr<const void> alive;
    std::string name;
    double due;
    std::uint64_t order;
    Call call;
    bool cancelled = false;
  };
  std::vector<Entry> calls_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace eng
