#pragma once
// Smaller copies of a texture for sampling from afar, made on the CPU: a software renderer
// makes them with a shader of its own, compiled the first time each size and format comes up
// (tenths of a second) and waiting for every frame in flight, right when a scene first shows.
#include <cstdint>
#include <vector>

namespace eng {

/// RGBA8 pixels of one level, rows in the order given.
struct MipLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

/// The level below `rgba` (`width` x `height`, both at least 1): each texel the rounded mean
/// of the 2x2 block above it; an odd last row or column repeats its neighbour.
MipLevel halfLevel(const std::uint8_t* rgba, int width, int height);

}  // namespace eng
