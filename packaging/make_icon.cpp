// Draws the game's icon (a front-on city bus) into a PNG at build time: no art files to ship.
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Canvas {
  int size;
  std::vector<std::uint8_t> rgba;
  explicit Canvas(int s) : size(s), rgba(static_cast<std::size_t>(s * s * 4), 0) {}

  void put(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
    p[0] = colour >> 24;
    p[1] = (colour >> 16) & 0xff;
    p[2] = (colour >> 8) & 0xff;
    p[3] = colour & 0xff;
  }
  // Axis-aligned rectangle with rounded corners of radius r (fractions of the icon size).
  void roundRect(double x0, double y0, double x1, double y1, double r, std::uint32_t colour) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double u = (x + 0.5) / size, v = (y + 0.5) / size;
        if (u < x0 || u > x1 || v < y0 || v > y1) continue;
        const double cx = std::fmin(std::fmax(u, x0 + r), x1 - r);
        const double cy = std::fmin(std::fmax(v, y0 + r), y1 - r);
        if (std::hypot(u - cx, v - cy) <= r) put(x, y, colour);
      }
    }
  }
  void disc(double cx, double cy, double r, std::uint32_t colour) { roundRect(cx - r, cy - r, cx + r, cy + r, r, colour); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  Canvas c(256);
  c.roundRect(0.02, 0.02, 0.98, 0.98, 0.18, 0x2f6fb5ff);  // sky tile
  c.roundRect(0.16, 0.14, 0.84, 0.82, 0.08, 0xf2b705ff);  // bus body
  c.roundRect(0.22, 0.22, 0.78, 0.52, 0.04, 0x1d2b3aff);  // windscreen
  c.roundRect(0.22, 0.58, 0.78, 0.62, 0.01, 0x333333ff);  // bumper line
  c.disc(0.28, 0.70, 0.05, 0xfff6d0ff);                   // headlights
  c.disc(0.72, 0.70, 0.05, 0xfff6d0ff);
  c.roundRect(0.20, 0.80, 0.34, 0.92, 0.03, 0x202020ff);  // wheels
  c.roundRect(0.66, 0.80, 0.80, 0.92, 0.03, 0x202020ff);
  c.roundRect(0.36, 0.15, 0.64, 0.20, 0.02, 0x23a455ff);  // destination sign
  if (!stbi_write_png(argv[1], c.size, c.size, 4, c.rgba.data(), c.size * 4)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
