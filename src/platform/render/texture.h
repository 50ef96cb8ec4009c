#pragma once
// Small textures with writable RGBA8 pixels. Writes change the CPU copy at once; apply()
// bumps the version so the shell re-uploads. Pixel (0, 0) is the bottom-left texel, which
// is uv (0, 0); rows run upward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/color.h"

namespace eng {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
 public:
  /// A width x height texture filled with `fill`. Sizes below 1 are a programmer error.
  Texture(int width, int height, std::string name = {}, Color32 fill = {0, 0, 0, 255});

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Unique for the whole run.
  std::uint64_t id() const { return id_; }
  /// Starts at 1; each apply() adds one. The shell uploads when it differs from its copy.
  std::uint64_t version() const { return version_; }

  Color32 pixel(int x, int y) const;
  void setPixel(int x, int y, Color32 c);
  void setPixel(int x, int y, const Color& c) { setPixel(x, y, Color32::from(c)); }
  void fill(Color32 c);
  /// Row-major, bottom row first: index = y * width + x.
  const std::vector<Color32>& pixels() const { return pixels_; }
  std::vector<Color32>& mutablePixels() { return pixels_; }
  /// Marks the pixels written so far as ready for upload.
  void apply() { ++version_; }

  FilterMode filter() const { return filter_; }
  void setFilter(FilterMode f) { filter_ = f; }
  WrapMode wrap() const { return wrap_; }
  void setWrap(WrapMode w) { wrap_ = w; }

 private:
  std::string name_;
  int width_;
  int height_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Repeat;
  std::vector<Color32> pixels_;
};

/// An off-screen picture a camera renders into (the mini-map). The shell owns the GPU side,
/// keyed by id(); a UI image shows it by naming it as its sprite.
class RenderTarget {
 public:
  RenderTarget(int width, int height, std::string name);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int width_;
  int height_;
  std::uint64_t id_;
};

using TexturePtr = std::shared_ptr<Texture>;
using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace eng
