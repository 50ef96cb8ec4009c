/*
 * Makes one pass over the list for each kind of stop and returns from the first pass that finds a
 * candidate.
 */
#include "data/next_stop.h"

namespace content {

std::optional<std::size_t> nextStop(std::span<const StopSighting> stops) {
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i].tag == StopTag::Start && stops[i].waiting) return i;
  }
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i].tag != StopTag::Mid || !stops[i].waiting) continue;
    if (!best || stops[i].rank < stops[*best].rank) best = i;
  }
  if (best) return best;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i].tag != StopTag::Finish) continue;
    if (stops[i].waiting) return i;
    // Holds the first finish stop while the search goes on for a waiting one.
    if (!best) best = i;
  }
  return best;
}

}  // namespace content
