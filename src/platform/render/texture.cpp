/*
 * Numbers the render resources and implements the size and bounds checks for textures and render
 * targets. A failed check aborts the program.
 */
#include "platform/render/texture.h"

#include <algorithm>

#include "platform/render/render_resource.h"
#include "platform/scene/check.h"

namespace eng {

// Counts up before returning, so the first id is 1 and 0 is not handed out at the start.
std::uint64_t nextRenderResourceId() {
  static std::uint64_t counter = 0;
  return ++counter;
}

Texture::Texture(int width, int height, std::string name, Color32 fill)
    : name_(std::move(name)), width_(width), height_(height), id_(nextRenderResourceId()) {
  ENG_CHECK(width > 0 && height > 0, "texture sizes must be at least 1");
  // Both factors are widened before multiplying, since the product of two large ints could
  // overflow int.
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Color32 Texture::pixel(int x, int y) const {
  ENG_CHECK(x >= 0 && x < width_ && y >= 0 && y < height_, "pixel outside the texture");
  // With width 64, pixel (3, 2) is at index 2 * 64 + 3 = 131.
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::setPixel(int x, int y, Color32 c) {
  ENG_CHECK(x >= 0 && x < width_ && y >= 0 && y < height_, "pixel outside the texture");
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

void Texture::fill(Color32 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

RenderTarget::RenderTarget(int width, int height, std::string name)
    : name_(std::move(name)), width_(width), height_(height), id_(nextRenderResourceId()) {
  ENG_CHECK(width > 0 && height > 0, "render target sizes must be at least 1");
}

}  // namespace eng
