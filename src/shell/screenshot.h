#pragma once
// Reads the frame just drawn and writes it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

struct Gl;

/// One pixel's colour, 0-255 a channel.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< top row first

  /// The pixel at column x, row y (from the top); inside the picture only.
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

/// Reads the current framebuffer (before the swap).
Image readFramebuffer(const Gl& gl, int width, int height);
/// Writes the whole picture or nothing: on failure the file at `path` is untouched and `error`
/// says why ("No space left on device", "Is a directory").
bool writePng(const Image& image, const std::string& path, std::string& error);
/// Reads a PNG (tests inspect screenshots with it).
bool readPng(const std::string& path, Image& image);

}  // namespace shell
