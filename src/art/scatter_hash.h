#pragma once
// A cheap integer hash that scatters neighbouring seeds: the same seed always gives the same
// tree, livery or building variant, so the city looks the same on every run.
#include <cstdint>

namespace content {

inline std::uint32_t scatterHash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace content
