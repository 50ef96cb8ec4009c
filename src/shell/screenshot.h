#pragma once
// Reads the frame just drawn and writes it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

struct Gl;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< top row first
};

/// Reads the current framebuffer (before the swap).
Image readFramebuffer(const Gl& gl, int width, int height);
bool writePng(const Image& image, const std::string& path);
/// Reads a PNG (tests inspect screenshots with it).
bool readPng(const std::string& path, Image& image);

}  // namespace shell
