#pragma once
// Which stop a trip makes for next: the one rule that the guidance shown to the player and the
// self-driving player both follow. Pure: each caller says what it sees of the stops out in the
// street and how it ranks the mid stops (the guidance in route order, the self-driving player by
// the length of the drive).
#include <cstddef>
#include <optional>
#include <span>

#include "data/world.h"

namespace content {

/// A stop as a caller sees it.
struct StopSighting {
  StopTag tag = StopTag::Mid;
  /// Its green box shows: the stop still waits for the bus.
  bool waiting = false;
  /// Mid stops only: the lowest rank goes first; a tie goes to the one listed first.
  float rank = 0.f;
};

/// The stop to make for, as an index into `stops`: the first "Start" stop that waits; else the
/// waiting "Mid" stop of lowest rank; else the first "Finish" stop that waits, or failing that
/// the first "Finish" stop at all (a final stop hides its box after its first drop-off, and it
/// is still the stop that counts). Nothing when no stop qualifies.
std::optional<std::size_t> nextStop(std::span<const StopSighting> stops);

}  // namespace content
