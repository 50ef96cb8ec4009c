#include "platform/time/delayed_calls.h"

#include <algorithm>

namespace eng {

void DelayedCalls::schedule(std::uint64_t owner, std::weak_ptr<const void> alive, std::string name, double dueTime,
                            Call call) {
  calls_.push_back({owner, std::move(alive), std::move(name), dueTime, nextOrder_++, std::move(call)});
}

void DelayedCalls::cancel(std::uint64_t owner, const std::string& name) {
  for (auto& e : calls_) {
    if (e.owner == owner && (name.empty() || e.name == name)) e.cancelled = true;
  }
}

bool DelayedCalls::isScheduled(std::uint64_t owner, const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == owner && (name.empty() || e.name == name);
  });
}

std::vector<DelayedCalls::Pending> DelayedCalls::pending() const {
  std::vector<Pending> out;
  for (const Entry& e : calls_) {
    if (!e.cancelled && !e.alive.expired()) out.push_back({e.owner, e.name, e.due, e.order});
  }
  return out;
}

void DelayedCalls::runDue(double now) {
  // Frame times are sums of binary fractions: 180 frames of 1/60 s add up to a hair under 3 s.
  now += kDueTolerance;
  for (;;) {
    // Pick the earliest due call; the queue is small (a few dozen at most), a scan is cheapest.
    std::size_t best = calls_.size();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      const Entry& e = calls_[i];
      if (e.cancelled || e.due > now) continue;
      if (best == calls_.size() || e.due < calls_[best].due ||
          (e.due == calls_[best].due && e.order < calls_[best].order)) {
        best = i;
      }
    }
    if (best == calls_.size()) break;
    Entry entry = std::move(calls_[best]);
    calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(best));
    if (!entry.alive.expired()) entry.call();
  }
  std::erase_if(calls_, [](const Entry& e) { return e.cancelled || e.alive.expired(); });
}

}  // namespace eng
