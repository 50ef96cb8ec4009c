#pragma once
// A fixed piece of single-threaded work, the same instructions on every machine, timed in the
// same run as a figure: the figure over it reads the same on a slower machine or under another
// load, where the figure alone would read as a regression.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <time.h>

#include <cstdint>
#include <vector>

namespace bench {

// This thread's processor time: the benchmarks' ratios are of processor times, which a busy
// machine stretches far less than wall time.
inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Processor seconds the fixed work takes here, now: the median of a few rounds (about 5 ms).
inline double machineFloorSeconds() {
  constexpr int kRounds = 15;
  std::array<double, kRounds> seconds{};
  std::vector<std::uint32_t> values(8192);
  for (double& s : seconds) {
    const double start = threadSeconds();
    // Integer mixing, float sums and a sort: the kinds of work a frame of the game does.
    std::uint32_t x = 2463534242u;
    float sum = 0.f;
    for (std::uint32_t& v : values) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      v = x;
      sum += static_cast<float>(x & 0xffffu) * 1e-3f;
    }
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(values.data());
    s = threadSeconds() - start;
  }
  std::nth_element(seconds.begin(), seconds.begin() + kRounds / 2, seconds.end());
  return seconds[kRounds / 2];
}

/// Adds the floor measured now ("floor_us") and the benchmark's processor time per iteration
/// over it ("x_floor"; the library prints an "s" after it, but it is a plain ratio).
inline void reportAgainstFloor(benchmark::State& state) {
  const double floor = machineFloorSeconds();
  state.counters["x_floor"] = benchmark::Counter(floor, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["floor_us"] = floor * 1e6;
}

}  // namespace bench
