/*
 * Carries pictures between the GL framebuffer, memory and PNG files as unpadded four-byte RGBA
 * rows, top first, so both readers fill an Image the same way.
 */
#include "shell/screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "platform/files/output_file.h"
#include "shell/gl_api.h"

namespace shell {

Image readFramebuffer(const Gl& gl, int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  // An alignment of 8 would pad odd widths past the buffer: 3 pixels take 12 bytes, padded to 16.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> swap(row);
  // Of 5 rows, 0 swaps with 4 and 1 with 3; the middle one stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // Blending can leave any alpha in the framebuffer, which would make the PNG see-through.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool writePng(const Image& image, const std::string& path, std::string& error) {
  std::vector<unsigned char> png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and gets the vector
  // through `to`.
  const auto append = [](void* to, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(), bytes,
                                                         bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    error = "cannot encode the picture";
    return false;
  }
  error = eng::writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  return error.empty();
}

bool readPng(const std::string& path, Image& image) {
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA whatever the file holds, so the size copied below is right.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  image.width = w;
  image.height = h;
  image.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace shell
