#pragma once
// This process's memory as the kernel counts it (Linux /proc), for the soak run and benchmarks.
#include <cstddef>

namespace autopilot_test {

/// Resident set size now, bytes; 0 where it cannot be read.
std::size_t residentBytes();
/// Highest resident set size so far, bytes; 0 where it cannot be read.
std::size_t peakResidentBytes();

}  // namespace autopilot_test
