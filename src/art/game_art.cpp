/*
 * Paints the game's interface pictures in code and registers them as textures by name. A picture
 * is built from shapes, which are functions giving a point's signed distance to an edge; Picture
 * samples them at the pixel centres, turns distance into coverage and blends the colour in. Later
 * shapes lie over earlier ones, so the order of the draw calls is part of each design. install
 * runs all the painters once and also adds the mini map's render target.
 */
#include "art/game_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace content::art {

namespace {

using eng::Color;
using glm::vec2;

// Shapes are signed distances in picture units (0..1 across the width, y up); a pixel takes
// the share of a shape's edge that covers it, so edges stay smooth without supersampling.
using Shape = std::function<float(vec2)>;

Shape circle(vec2 c, float r) {
  return [=](vec2 p) { return glm::length(p - c) - r; };
}
// The width is centred on r: radius 0.4 and width 0.12 cover 0.34 to 0.46 from the centre.
Shape ring(vec2 c, float r, float width) {
  return [=](vec2 p) { return std::fabs(glm::length(p - c) - r) - width * 0.5f; };
}
// The box is shrunk by the radius and the distance grown back by it, so rounding does not move the
// sides from lo and hi. The radius may be at most half the shorter side; at exactly half, the ends
// are full half circles.
Shape box(vec2 lo, vec2 hi, float radius = 0.f) {
  const vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - vec2(radius);
  return [=](vec2 p) {
    const vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
  };
}
Shape segment(vec2 a, vec2 b, float width) {
  return [=](vec2 p) {
    const vec2 ab = b - a;
    // The nearest point is clamped to the ends, which gives round caps. The floor of 1e-6 stops a
    // division by zero when a and b are equal, and the segment becomes a dot.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.f, 1.f);
    return glm::length(p - (a + ab * t)) - width * 0.5f;
  };
}
/// A convex polygon, corners counter-clockwise.
Shape polygon(std::vector<vec2> corners) {
  // The shape takes over the corner list, so it stays valid after the caller's list is gone.
  return [corners = std::move(corners)](vec2 p) {
    float d = -1e9f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
      // Neighbouring corners must differ, since an edge of zero length has no direction to
      // normalise.
      const vec2 edge = glm::normalize(b - a);
      // For corners listed counter-clockwise this points out of the shape: a bottom edge running
      // along (1, 0) gives (0, -1).
      const vec2 outward(edge.y, -edge.x);
      // The largest distance decides, so a point is inside only if it is behind all the edges.
      d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
  };
}

// Owns one texture that starts fully transparent, so whatever no shape covers stays see-through.
// draw and gradient return the picture itself to let calls be chained.
class Picture {
 public:
  Picture(int width, int height, std::string name)
      : texture_(std::make_shared<eng::Texture>(width, height, std::move(name), eng::Color32{0, 0, 0, 0})) {
    texture_->setWrap(eng::WrapMode::Clamp);
  }

  /// Draws `shape` in `colour` over what is there.
  Picture& draw(const Shape& shape, const Color& colour) {
    const int w = texture_->width(), h = texture_->height();
    // One pixel's size in picture units, taken from the width for both axes. That keeps circles
    // round in pictures that are not square, where y runs up to top() instead of 1.
    const float pixel = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const vec2 p((static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel);
        // Coverage falls from 1 to 0 across one pixel: a centre right on the edge gets 0.5, one
        // half a pixel inside gets 1 and one half a pixel outside gets 0.
        const float cover = std::clamp(0.5f - shape(p) / pixel, 0.f, 1.f);
        if (cover <= 0.f) continue;
        blend(x, y, colour, cover);
      }
    }
    return *this;
  }
  /// A vertical gradient from `bottom` to `top` inside `shape`.
  Picture& gradient(const Shape& shape, const Color& bottom, const Color& top) {
    const int w = texture_->width(), h = texture_->height();
    const float pixel = 1.f / static_cast<float>(w);
    for (int y = 0; y < h; ++y) {
      // The blend runs over the picture's full height, not the shape's, so a shape that fills just
      // part of it shows just that part of the gradient.
      const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
      const Color c{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                    bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
      for (int x = 0; x < w; ++x) {
        const vec2 p((static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel);
        const float cover = std::clamp(0.5f - shape(p) / pixel, 0.f, 1.f);
        if (cover > 0.f) blend(x, y, c, cover);
      }
    }
    return *this;
  }
  /// Picture height in picture units (width is 1).
  float top() const { return static_cast<float>(texture_->height()) / static_cast<float>(texture_->width()); }

  // To be called after the last draw. The texture returned is the picture's own, not a copy.
  eng::TexturePtr done() {
    texture_->apply();
    return texture_;
  }

 private:
  // Lays a colour over the pixel with alpha kept separate from the colour. Half-covered white on
  // an empty pixel becomes white with alpha 0.5, not grey, so edges show no dark fringe on the
  // screen.
  void blend(int x, int y, const Color& c, float cover) {
    const Color under = texture_->pixel(x, y).toColor();
    const float a = c.a * cover;
    const float outA = a + under.a * (1.f - a);
    // Nothing above and nothing below would otherwise divide by zero in mix.
    if (outA <= 0.f) return;
    auto mix = [&](float src, float dst) { return (src * a + dst * under.a * (1.f - a)) / outA; };
    texture_->setPixel(x, y, Color{mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA});
  }

  eng::TexturePtr texture_;
};

constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
constexpr Color kOnGreen{0.16f, 0.68f, 0.36f, 1.f};
constexpr Color kOffGrey{0.42f, 0.45f, 0.5f, 1.f};
constexpr Color kStrike{0.9f, 0.2f, 0.2f, 1.f};
constexpr Color kGold{0.96f, 0.71f, 0.05f, 1.f};
constexpr Color kGoldDark{0.85f, 0.5f, 0.02f, 1.f};
constexpr Color kGreen{0.2f, 0.74f, 0.38f, 1.f};
constexpr Color kGreenDark{0.1f, 0.52f, 0.26f, 1.f};

// One painter for both switches: music picks the symbol, on picks the plate's colour and whether a
// strike crosses it.
eng::TexturePtr toggle(const char* name, bool music, bool on) {
  Picture p(96, 96, name);
  p.draw(box({0.04f, 0.04f}, {0.96f, 0.96f}, 0.2f), on ? kOnGreen : kOffGrey);
  if (music) {
    // A pair of quavers.
    p.draw(circle({0.36f, 0.32f}, 0.1f), kWhite).draw(circle({0.68f, 0.38f}, 0.1f), kWhite);
    p.draw(segment({0.445f, 0.32f}, {0.445f, 0.75f}, 0.05f), kWhite)
        .draw(segment({0.765f, 0.38f}, {0.765f, 0.8f}, 0.05f), kWhite)
        .draw(segment({0.445f, 0.75f}, {0.765f, 0.8f}, 0.09f), kWhite);
  } else {
    // A loudspeaker with two waves (the rings' right halves).
    p.draw(box({0.22f, 0.4f}, {0.36f, 0.6f}), kWhite).draw(polygon({{0.3f, 0.4f}, {0.54f, 0.22f}, {0.54f, 0.78f}, {0.3f, 0.6f}}), kWhite);
    for (float r : {0.13f, 0.25f}) {
      const Shape wave = ring({0.54f, 0.5f}, r, 0.045f);
      // The larger of two distances is the overlap of two shapes. 0.6 - q.x is negative right of
      // 0.6, so just that part of the ring remains.
      p.draw([wave](vec2 q) { return std::max(wave(q), 0.6f - q.x); }, kWhite);
    }
  }
  // Drawn last so that it crosses the symbol as well as the plate.
  if (!on) p.draw(segment({0.18f, 0.18f}, {0.82f, 0.82f}, 0.09f), kStrike);
  return p.done();
}

eng::TexturePtr buttonFace(const char* name, const Color& bottom, const Color& top) {
  Picture p(256, 72, name);
  // A picture of 256 by 72 is 72 / 256 = 0.281 units high, so vertical places are measured from h
  // and not from 1.
  const float h = p.top();
  p.gradient(box({0.01f, 0.02f}, {0.99f, h - 0.02f}, 0.06f), bottom, top);
  // A faint white band over the upper part, about 0.155 to 0.231, gives the face a sheen; at alpha
  // 0.16 the gradient still shows through.
  p.draw(box({0.03f, h * 0.55f}, {0.97f, h - 0.05f}, 0.04f), Color{1.f, 1.f, 1.f, 0.16f});
  return p.done();
}

// The shackle is a full ring painted first, and the body then covers its lower half.
eng::TexturePtr lock() {
  Picture p(64, 64, kLock);
  p.draw(ring({0.5f, 0.6f}, 0.2f, 0.1f), Color{0.85f, 0.87f, 0.9f, 1.f});
  p.draw(box({0.2f, 0.1f}, {0.8f, 0.58f}, 0.08f), kGold);
  p.draw(circle({0.5f, 0.38f}, 0.07f), Color{0.3f, 0.2f, 0.05f, 1.f});
  p.draw(segment({0.5f, 0.36f}, {0.5f, 0.22f}, 0.06f), Color{0.3f, 0.2f, 0.05f, 1.f});
  return p.done();
}

eng::TexturePtr frame() {
  Picture p(128, 128, kSelectedFrame);
  // The outer box minus the inner one: negating a distance turns a shape inside out, and the
  // maximum keeps the overlap. The middle stays transparent, so what lies under the frame remains
  // visible.
  p.draw([](vec2 q) { return std::max(box({0.02f, 0.02f}, {0.98f, 0.98f}, 0.08f)(q), -box({0.07f, 0.07f}, {0.93f, 0.93f}, 0.05f)(q)); },
         kGold);
  p.draw(circle({0.84f, 0.84f}, 0.12f), kGreen);
  p.draw(segment({0.78f, 0.85f}, {0.83f, 0.79f}, 0.04f), kWhite).draw(segment({0.83f, 0.79f}, {0.91f, 0.9f}, 0.04f), kWhite);
  return p.done();
}

eng::TexturePtr gear(const char* name, bool forward) {
  Picture p(64, 128, name);
  const float h = p.top();
  p.draw(box({0.3f, 0.1f}, {0.7f, h - 0.1f}, 0.2f), Color{0.15f, 0.16f, 0.19f, 1.f});
  p.draw(box({0.42f, 0.2f}, {0.58f, h - 0.2f}, 0.08f), Color{0.32f, 0.34f, 0.38f, 1.f});
  // The picture is twice as high as wide, so h is 2 and the knob sits at 1.58 for forward and 0.42
  // for reverse, equally far from the middle.
  const float knobY = forward ? h - 0.42f : 0.42f;
  p.draw(segment({0.5f, h * 0.5f}, {0.5f, knobY}, 0.1f), Color{0.75f, 0.77f, 0.8f, 1.f});
  p.draw(circle({0.5f, knobY}, 0.24f), forward ? kGreen : kStrike);
  return p.done();
}

eng::TexturePtr wheel() {
  Picture p(128, 128, kSteeringWheel);
  const Color rim{0.12f, 0.13f, 0.16f, 1.f};
  p.draw(ring({0.5f, 0.5f}, 0.4f, 0.12f), rim);
  p.draw(circle({0.5f, 0.5f}, 0.12f), rim);
  p.draw(segment({0.5f, 0.5f}, {0.12f, 0.45f}, 0.1f), rim).draw(segment({0.5f, 0.5f}, {0.88f, 0.45f}, 0.1f), rim);
  p.draw(segment({0.5f, 0.5f}, {0.5f, 0.1f}, 0.1f), rim);
  p.draw(box({0.46f, 0.84f}, {0.54f, 0.94f}), kGold);  // the top mark shows how far it is turned
  return p.done();
}

eng::TexturePtr horn() {
  Picture p(96, 96, kHorn);
  p.draw(circle({0.5f, 0.5f}, 0.46f), Color{0.95f, 0.6f, 0.1f, 1.f});
  // A trumpet horn and the sound it makes.
  p.draw(polygon({{0.18f, 0.44f}, {0.36f, 0.44f}, {0.6f, 0.26f}, {0.6f, 0.74f}, {0.36f, 0.56f}, {0.18f, 0.56f}}), kWhite);
  for (float r : {0.12f, 0.22f}) {
    const Shape wave = ring({0.6f, 0.5f}, r, 0.04f);
    // Keeps the part of the ring right of 0.66, beyond the horn's mouth at 0.6, in the same way as
    // the loudspeaker's waves.
    p.draw([wave](vec2 q) { return std::max(wave(q), 0.66f - q.x); }, kWhite);
  }
  return p.done();
}

eng::TexturePtr pause() {
  Picture p(64, 64, kPause);
  p.draw(box({0.05f, 0.05f}, {0.95f, 0.95f}, 0.2f), Color{0.1f, 0.12f, 0.16f, 0.85f});
  p.draw(box({0.3f, 0.25f}, {0.43f, 0.75f}, 0.03f), kWhite).draw(box({0.57f, 0.25f}, {0.7f, 0.75f}, 0.03f), kWhite);
  return p.done();
}

eng::TexturePtr coin() {
  Picture p(64, 64, kCoin);
  // The lighter disc leaves 0.08 of the dark one showing as the coin's rim.
  p.draw(circle({0.5f, 0.5f}, 0.46f), kGoldDark).draw(circle({0.5f, 0.5f}, 0.38f), kGold);
  p.draw(box({0.44f, 0.26f}, {0.56f, 0.74f}, 0.03f), kGoldDark);
  return p.done();
}

eng::TexturePtr mapBus() {
  Picture p(48, 48, kMapBus);
  p.draw(circle({0.5f, 0.5f}, 0.46f), Color{0.1f, 0.35f, 0.85f, 1.f});
  p.draw(polygon({{0.5f, 0.85f}, {0.26f, 0.22f}, {0.5f, 0.36f}, {0.74f, 0.22f}}), kWhite);
  return p.done();
}

eng::TexturePtr mapStop() {
  Picture p(48, 48, kMapStop);
  p.draw(circle({0.5f, 0.5f}, 0.46f), kWhite).draw(circle({0.5f, 0.5f}, 0.34f), kWhite);
  p.draw(box({0.34f, 0.3f}, {0.66f, 0.72f}, 0.06f), Color{0.15f, 0.15f, 0.15f, 1.f});
  return p.done();
}

eng::TexturePtr mapNextStop() {
  Picture p(48, 48, kMapNextStop);
  const Color orange{1.f, 0.45f, 0.05f, 1.f};
  // Three discs laid over each other leave a thin white edge, an orange ring from 0.16 to 0.4 and
  // a white centre.
  p.draw(circle({0.5f, 0.5f}, 0.48f), kWhite).draw(circle({0.5f, 0.5f}, 0.4f), orange).draw(circle({0.5f, 0.5f}, 0.16f), kWhite);
  return p.done();
}

eng::TexturePtr mapWayDot() {
  Picture p(16, 16, kMapWayDot);
  p.draw(circle({0.5f, 0.5f}, 0.48f), kWhite).draw(circle({0.5f, 0.5f}, 0.34f), Color{0.1f, 0.45f, 1.f, 1.f});
  return p.done();
}

eng::TexturePtr lampDisc() {
  Picture p(32, 32, kLamp);
  p.draw(circle({0.5f, 0.5f}, 0.48f), kWhite);
  return p.done();
}

/// An arrow on a round plate: straight on, straight back (side 2), or a shaft that bends to
/// one side.
eng::TexturePtr turnArrow(const char* name, int side) {
  Picture p(64, 64, name);
  p.draw(circle({0.5f, 0.5f}, 0.48f), Color{0.1f, 0.45f, 1.f, 1.f});
  // Straight back and straight on are finished before the mirroring below, which works for a side
  // of -1 or 1.
  if (side == 2) {
    p.draw(box({0.42f, 0.4f}, {0.58f, 0.84f}), kWhite);
    p.draw(polygon({{0.5f, 0.14f}, {0.74f, 0.44f}, {0.26f, 0.44f}}), kWhite);
    return p.done();
  }
  if (side == 0) {
    p.draw(box({0.42f, 0.16f}, {0.58f, 0.6f}), kWhite);
    p.draw(polygon({{0.5f, 0.86f}, {0.26f, 0.56f}, {0.74f, 0.56f}}), kWhite);
    return p.done();
  }
  const float s = static_cast<float>(side);
  // Mirrors about the middle for the left arrow: with side -1, 0.34 becomes 0.66 and the tip at
  // 0.88 goes to 0.12.
  auto x = [s](float v) { return 0.5f + s * (v - 0.5f); };
  // Mirroring swaps left and right, and box needs its lower corner first, hence the min and max.
  p.draw(box({std::min(x(0.34f), x(0.5f)), 0.16f}, {std::max(x(0.34f), x(0.5f)), 0.58f}), kWhite);
  p.draw(box({std::min(x(0.34f), x(0.66f)), 0.42f}, {std::max(x(0.34f), x(0.66f)), 0.58f}), kWhite);
  std::vector<vec2> head = {{x(0.88f), 0.5f}, {x(0.62f), 0.76f}, {x(0.62f), 0.24f}};
  if (side < 0) std::swap(head[1], head[2]);  // keep the corners counter-clockwise
  p.draw(polygon(head), kWhite);
  return p.done();
}

/// A skyline at dusk or under snow, one look per city.
eng::TexturePtr city(int number) {
  // One city's colours, and whether its near roofs carry snow. The far towers are paler than the
  // near ones in each row, which gives depth.
  struct Look {
    Color skyLow, skyHigh, ground, near, far;
    bool snow;
  };
  static const std::array<Look, 4> looks = {{
      {{0.98f, 0.72f, 0.42f, 1}, {0.35f, 0.55f, 0.9f, 1}, {0.36f, 0.62f, 0.3f, 1}, {0.62f, 0.38f, 0.3f, 1}, {0.78f, 0.58f, 0.48f, 1}, false},
      {{0.86f, 0.9f, 0.97f, 1}, {0.45f, 0.6f, 0.82f, 1}, {0.94f, 0.95f, 0.98f, 1}, {0.36f, 0.4f, 0.5f, 1}, {0.58f, 0.63f, 0.72f, 1}, true},
      {{0.9f, 0.86f, 0.95f, 1}, {0.5f, 0.5f, 0.8f, 1}, {0.93f, 0.94f, 0.97f, 1}, {0.55f, 0.45f, 0.4f, 1}, {0.72f, 0.66f, 0.7f, 1}, true},
      {{0.99f, 0.84f, 0.55f, 1}, {0.95f, 0.55f, 0.35f, 1}, {0.45f, 0.6f, 0.28f, 1}, {0.78f, 0.55f, 0.3f, 1}, {0.88f, 0.7f, 0.5f, 1}, false},
  }};
  // Numbers outside 1 to 4 take the nearest look, while the texture's name keeps the number as
  // given.
  const Look& l = looks[static_cast<std::size_t>(std::clamp(number, 1, 4) - 1)];
  Picture p(256, 128, cityPicture(number));
  const float h = p.top();
  p.gradient(box({0.f, 0.f}, {1.f, h}), l.skyLow, l.skyHigh);
  // Far row of towers, then a near row, each city with its own rhythm.
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i) / 12.f;
    // The remainder makes a repeating pattern of heights from 0.16 to 0.25. For city 1 it runs 0,
    // 4, 3, 2, 1, which gives 0.16, 0.25, 0.2275, 0.205 and 0.1825.
    const float tall = 0.16f + 0.09f * static_cast<float>((i * (number + 3)) % 5) / 4.f;
    p.draw(box({x, 0.1f}, {x + 0.07f, 0.1f + tall}), l.far);
  }
  for (int i = 0; i < 8; ++i) {
    const float x = static_cast<float>(i) / 8.f + 0.02f;
    const float tall = 0.08f + 0.08f * static_cast<float>((i * (number + 1) + 2) % 4) / 3.f;
    p.draw(box({x, 0.08f}, {x + 0.1f, 0.08f + tall}), l.near);
    // Three lit windows at half the tower's height; the last ends 0.09 from its left edge, inside
    // the width of 0.1.
    for (int w = 0; w < 3; ++w) {
      p.draw(box({x + 0.015f + 0.03f * static_cast<float>(w), 0.1f + tall * 0.5f},
                 {x + 0.03f + 0.03f * static_cast<float>(w), 0.1f + tall * 0.5f + 0.02f}),
             Color{1.f, 0.93f, 0.6f, 1.f});
    }
    // The cap overhangs the tower by 0.003 on both sides and straddles its roof line at 0.08 +
    // tall, so no wall shows above the snow.
    if (l.snow) p.draw(box({x - 0.003f, 0.07f + tall}, {x + 0.103f, 0.085f + tall}, 0.005f), kWhite);
  }
  // Painted after the towers, so the ground hides the feet of the near row, which start at 0.08;
  // the road then goes over the ground.
  p.draw(box({0.f, 0.f}, {1.f, 0.09f}), l.ground);
  p.draw(box({0.f, 0.03f}, {1.f, 0.05f}), Color{0.3f, 0.3f, 0.32f, 1.f});
  return p.done();
}

}  // namespace

// Builds the name under which a city's picture is registered, so look-ups should use it too rather
// than spell the name out.
std::string cityPicture(int cityNumber) { return "ui_city_" + std::to_string(cityNumber); }

// Paints the pictures afresh on each call and passes them to assets; nothing is kept here.
void install(eng::RenderAssets& assets) {
  assets.addTexture(toggle(kMusicOn, true, true));
  assets.addTexture(toggle(kMusicOff, true, false));
  assets.addTexture(toggle(kSoundOn, false, true));
  assets.addTexture(toggle(kSoundOff, false, false));
  assets.addTexture(buttonFace(kButtonBuy, kGoldDark, kGold));
  assets.addTexture(buttonFace(kButtonGo, kGreenDark, kGreen));
  assets.addTexture(lock());
  assets.addTexture(frame());
  assets.addTexture(gear(kGearForward, true));
  assets.addTexture(gear(kGearReverse, false));
  assets.addTexture(wheel());
  assets.addTexture(horn());
  assets.addTexture(pause());
  assets.addTexture(coin());
  assets.addTexture(mapBus());
  assets.addTexture(mapStop());
  assets.addTexture(mapNextStop());
  assets.addTexture(mapWayDot());
  assets.addTexture(lampDisc());
  assets.addTexture(turnArrow(kTurnAhead, 0));
  assets.addTexture(turnArrow(kTurnLeft, -1));
  assets.addTexture(turnArrow(kTurnRight, 1));
  assets.addTexture(turnArrow(kTurnBack, 2));
  // The same four cities as the table of looks. A fifth needs a row there, a wider clamp in city
  // and a higher limit here.
  for (int c = 1; c <= 4; ++c) assets.addTexture(city(c));
  // Unlike the rest this is a target to be rendered into, and nothing is painted in it here.
  assets.addRenderTarget(std::make_shared<eng::RenderTarget>(256, 256, kMiniMap));
}

}  // namespace content::art
