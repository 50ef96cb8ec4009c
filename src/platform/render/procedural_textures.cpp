/*
 * Paints square textures in code from seeded hashes and simple shapes. Apart from solid(), each
 * maker gives paint() a function that colours one texel. The rough surfaces use fractal(), which
 * layers tileNoise() over lattice values from hash01(), so the same arguments give the same
 * picture and no random state is kept. Colours are mixed as floats, and Color32::from clamps and
 * rounds them at the end.
 */
#include "platform/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace eng::textures {

namespace {

float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

// Flat at both ends, so neighbouring noise cells meet without a crease; 0.25 becomes about 0.156.
float smooth(float t) { return t * t * (3.f - 2.f * t); }

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Every call to texel happens before this returns, so the lambdas may capture their maker's locals
// by reference.
template <class Fn>
TexturePtr paint(int size, std::string name, Fn&& texel) {
  auto tex = std::make_shared<Texture>(size, size, std::move(name));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) tex->setPixel(x, y, texel(x, y));
  }
  tex->apply();
  return tex;
}

// Roughness over a few octaves, 0..1.
float fractal(int x, int y, int size, int cells, std::uint32_t seed) {
  float sum = 0.f, weight = 0.f, amp = 1.f;
  // Each octave doubles the cells and halves the weight, stopping when cells would be finer than
  // texels: size 16 from 8 cells gets two octaves, weighted 1 and 0.5 and divided by 1.5. If cells
  // starts above size, the result is 0.
  for (int o = 0; o < 3 && cells <= size; ++o) {
    sum += amp * tileNoise(x, y, size, cells, seed + static_cast<std::uint32_t>(o) * 977u);
    weight += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  return weight > 0.f ? sum / weight : 0.f;
}

Color asphaltTexel(int x, int y, int size, std::uint32_t seed) {
  const float grain = fractal(x, y, size, 8, seed);
  const float fleck = hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed ^ 0x51u);
  Color c = Color::grey(0.19f + 0.08f * grain);
  // About 7 texels in 100 become light flecks, from grey 0.34 to nearly 0.44; the rest lie between
  // 0.19 and 0.27.
  if (fleck > 0.93f) c = Color::grey(0.34f + 0.1f * (fleck - 0.93f) / 0.07f);
  return c;
}

}  // namespace

float tileNoise(int x, int y, int size, int cells, std::uint32_t seed) {
  cells = std::max(1, cells);
  // With size 64 and 4 cells, x = 24 gives fx = 1.5, halfway between lattice columns 1 and 2.
  const float fx = static_cast<float>(x) * static_cast<float>(cells) / static_cast<float>(size);
  const float fy = static_cast<float>(y) * static_cast<float>(cells) / static_cast<float>(size);
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = smooth(fx - static_cast<float>(x0)), ty = smooth(fy - static_cast<float>(y0));
  auto lattice = [&](int lx, int ly) {
    // Wrapping the lattice makes the texture tile.
    const auto wx = static_cast<std::uint32_t>(((lx % cells) + cells) % cells);
    const auto wy = static_cast<std::uint32_t>(((ly % cells) + cells) % cells);
    return hash01(wx, wy, seed);
  };
  const float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

TexturePtr solid(Color32 colour, int size, std::string name) {
  auto tex = std::make_shared<Texture>(size, size, std::move(name), colour);
  tex->setFilter(FilterMode::Point);
  return tex;
}

TexturePtr asphalt(int size, std::uint32_t seed, std::string name) {
  return paint(size, std::move(name), [&](int x, int y) { return Color32::from(asphaltTexel(x, y, size, seed)); });
}

TexturePtr snowyAsphalt(int size, std::uint32_t seed, std::string name) {
  return paint(size, std::move(name), [&](int x, int y) {
    // The same size and seed as asphalt() make the bare patches match that texture texel for
    // texel.
    const Color road = asphaltTexel(x, y, size, seed);
    const float drift = fractal(x, y, size, 4, seed ^ 0x9e37u);
    // Drift below 0.45 leaves the road bare, above 0.65 hides it, and 0.55 covers it by half.
    const float cover = std::clamp((drift - 0.45f) / 0.2f, 0.f, 1.f);
    const Color packed = Color::grey(0.78f + 0.12f * fractal(x, y, size, 16, seed + 5u));
    return Color32::from(mix(road, {packed.r * 0.97f, packed.g * 0.98f, packed.b, 1.f}, cover));
  });
}

TexturePtr grass(int size, std::uint32_t seed, std::string name) {
  return paint(size, std::move(name), [&](int x, int y) {
    const float patch = fractal(x, y, size, 4, seed);
    // Halving y gives pairs of texels in a column the same value, so dark blades are at least two
    // texels tall.
    const float blade = hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y / 2), seed);
    Color c = mix(Color{0.2f, 0.42f, 0.13f, 1.f}, Color{0.34f, 0.52f, 0.18f, 1.f}, patch);
    if (blade > 0.8f) c = shade(c, 0.75f);
    return Color32::from(c);
  });
}

TexturePtr snow(int size, std::uint32_t seed, std::string name) {
  return paint(size, std::move(name), [&](int x, int y) {
    const float n = fractal(x, y, size, 4, seed);
    return Color32::from(mix(Color{0.84f, 0.88f, 0.95f, 1.f}, Color{0.97f, 0.98f, 1.f, 1.f}, n));
  });
}

TexturePtr facade(int variant, int size, std::string name) {
  static const Color walls[] = {{0.72f, 0.62f, 0.5f, 1.f}, {0.55f, 0.3f, 0.25f, 1.f}, {0.8f, 0.78f, 0.72f, 1.f},
                                {0.45f, 0.5f, 0.55f, 1.f}, {0.85f, 0.7f, 0.45f, 1.f}, {0.6f, 0.65f, 0.58f, 1.f}};
  const int count = static_cast<int>(std::size(walls));
  // Wraps negative variants too: -1 gives 5. The seed below keeps the raw variant, so 1 and 7
  // share wall colour, layout and default name but draw their lit windows from different seeds.
  const int v = ((variant % count) + count) % count;
  if (name.empty()) name = "facade_" + std::to_string(v);
  const Color wall = walls[v];
  const int across = 2 + v % 3;  // windows per row: 2, 3 or 4
  const int cell = std::max(4, size / across);
  const auto seed = static_cast<std::uint32_t>(variant) * 131u + 7u;
  return paint(size, std::move(name), [&](int x, int y) {
    const int cx = x % cell, cy = y % cell;
    // For size 64 and 4 across, cell is 16 and margin 3: the window covers x 3..12 and y 3..14 of
    // its cell, with a frame one texel wide around it.
    const int margin = std::max(1, cell / 5);
    const bool window = cx >= margin && cx < cell - margin && cy >= margin && cy < cell - margin / 2;
    const bool frame = !window && cx >= margin - 1 && cx <= cell - margin && cy >= margin - 1 && cy <= cell - margin / 2;
    Color c = shade(wall, 0.92f + 0.08f * fractal(x, y, size, 8, seed));
    if (frame) c = shade(wall, 0.7f);
    if (window) {
      // Hashing the cell's index rather than the texel's lights a window as a whole; about 3 in 10
      // are lit.
      const bool lit = hash01(static_cast<std::uint32_t>(x / cell), static_cast<std::uint32_t>(y / cell), seed) > 0.7f;
      c = lit ? Color{0.95f, 0.85f, 0.55f, 1.f} : Color{0.18f, 0.24f, 0.32f, 1.f};
      if (cy > cell / 2 && !lit) c = shade(c, 1.25f);  // sky reflected in the upper pane
    }
    return Color32::from(c);
  });
}

TexturePtr disc(int size, std::string name) {
  return paint(size, std::move(name), [&](int x, int y) {
    const float r = static_cast<float>(size) * 0.5f;
    const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
    // At size 64, a texel centre 31.5 from the middle gets alpha 0.5, and those within 31 get 1.
    const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);  // one texel of smoothing
    return Color32::from(Color{1.f, 1.f, 1.f, edge});
  });
}

TexturePtr arrow(int size, std::string name) {
  return paint(size, std::move(name), [&](int x, int y) {
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;  // -0.5..0.5
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);          // 0 bottom .. 1 top
    // A head from v = 0.45 to the tip at 0.95, a shaft below it.
    const bool head = v >= 0.45f && v <= 0.95f && std::abs(u) <= (0.95f - v) * 0.8f;
    // The head's half-width falls from 0.4 at its base to 0 at the tip, so it overhangs this 0.12
    // shaft on both sides.
    const bool shaft = v >= 0.08f && v < 0.45f && std::abs(u) <= 0.12f;
    return Color32::from(Color{1.f, 1.f, 1.f, head || shaft ? 1.f : 0.f});
  });
}

}  // namespace eng::textures
