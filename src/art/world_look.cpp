/*
 * Supplies the materials for road, verges, pavement, shops, facades and sky, with snow and forest
 * versions of all but the shops and facades. The kit is asked for a material by name, along with a
 * function that fills it in, so whatever alters the result has to be part of that name. Road,
 * paving and shop textures are painted here texel by texel, after a lookup by name among the
 * assets; verges and facades use built-in textures. The road's texture and material depend on each
 * other, since both use the same tint.
 */
#include "art/world_look.h"

#include <algorithm>
#include <string>

#include "art/model_kit.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_assets.h"

namespace content {

namespace {

std::size_t index(Look look) { return static_cast<std::size_t>(look); }
const char* suffix(Look look) { return look == Look::Snow ? "snow" : "forest"; }

// Gives a repeatable value from 0 to 1, both ends included, as the low 16 bits are divided by
// 65535. Different seeds keep patterns on the same grid from lining up.
float hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffu) / 65535.f;
}

template <class Fn>
eng::TexturePtr painted(const std::string& name, int size, Fn&& texel) {
  auto t = std::make_shared<eng::Texture>(size, size, name);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) t->setPixel(x, y, texel(x, y));
  }
  t->apply();
  return t;
}

// The clamp matters for the road, where dividing by the tint can push a value past 1.
eng::Color grey(float v) { return eng::Color::grey(std::clamp(v, 0.f, 1.f)); }

// Road surfaces, painted for the theme's tint: asphalt grain, and for snow, drifts of slush.
eng::TexturePtr roadTexture(Look look, const std::string& name) {
  constexpr int n = 64;
  // Values are divided by the tint because road() sets it as the material's colour, which
  // multiplies the texture. With a tint of 0.5, a wanted 0.25 is stored as 0.5 and shows as 0.25
  // again. Nothing brighter than the tint itself can be shown, as grey() stops at 1.
  const float tint = WorldLook::kRoadTint[index(look)];
  return painted(name, n, [&](int x, int y) {
    const float grain = eng::textures::tileNoise(x, y, n, 8, 11u) * 0.6f + eng::textures::tileNoise(x, y, n, 32, 12u) * 0.4f;
    float v = (0.2f + 0.07f * grain) / tint;
    // About 7 texels in 100 become pale chips in the asphalt.
    if (hash01(x, y, 7u) > 0.93f) v = 0.34f / tint;
    if (look == Look::Snow) {
      // Slush: many small packed patches, the wheel-worn asphalt showing between them.
      const float patch = eng::textures::tileNoise(x, y, n, 16, 13u) * 0.7f + eng::textures::tileNoise(x, y, n, 4, 14u) * 0.3f;
      // Slush starts at a patch value of 0.5 and is thickest from 0.68, where the 0.85 still lets
      // some asphalt through; 0.59 gives a cover of 0.425.
      const float cover = std::clamp((patch - 0.5f) / 0.18f, 0.f, 1.f) * 0.85f;
      v = v + (0.6f / tint - v) * cover;
    }
    return grey(v);
  });
}

// Square paving slabs with darker joints, two across a repeat.
eng::TexturePtr pavingTexture(Look look, const std::string& name) {
  constexpr int n = 64, slab = 32;
  return painted(name, n, [&](int x, int y) {
    // Only the first row and column of a slab are joint, so the joint stays one texel wide where
    // the texture repeats.
    const bool joint = x % slab == 0 || y % slab == 0;
    const float shade = 0.66f + 0.05f * hash01(x / slab, y / slab, 3u) + 0.04f * eng::textures::tileNoise(x, y, n, 16, 5u);
    eng::Color c = grey(joint ? shade - 0.14f : shade);
    c.b += 0.01f;
    if (look == Look::Snow) {
      const float patch = eng::textures::tileNoise(x, y, n, 8, 17u) * 0.6f + eng::textures::tileNoise(x, y, n, 16, 18u) * 0.4f;
      // Bare up to 0.4 and fully white from 0.6, where the snow hides the joints as well.
      const float cover = std::clamp((patch - 0.4f) / 0.2f, 0.f, 1.f);
      c = {c.r + (0.92f - c.r) * cover, c.g + (0.94f - c.g) * cover, c.b + (0.98f - c.b) * cover, 1.f};
    }
    return c;
  });
}

// Ground-floor shops, kShopVariants stacked bottom to top, each a 4 m storey of 8 m: a dark
// plinth, glazing between mullions, a coloured fascia and a cornice.
eng::TexturePtr shopTexture(const std::string& name) {
  constexpr int w = 64, storey = 32;
  static const eng::Color fascias[WorldLook::kShopVariants] = {
      {0.75f, 0.2f, 0.18f, 1.f}, {0.16f, 0.4f, 0.68f, 1.f}, {0.2f, 0.52f, 0.3f, 1.f}, {0.85f, 0.62f, 0.15f, 1.f}};
  auto t = std::make_shared<eng::Texture>(w, storey * WorldLook::kShopVariants, name);
  for (int y = 0; y < storey * WorldLook::kShopVariants; ++y) {
    // Row 0 is the foot of a shop: y = 70 is row 6 of variant 2.
    const int v = y / storey, row = y % storey;
    for (int x = 0; x < w; ++x) {
      eng::Color c;
      const int col = x % 32;
      if (row < 3) {
        c = grey(0.3f);
      } else if (row < 23) {
        const bool mullion = col < 2 || col == 16;
        // Tested on x, not col, so even variants get one door per 8 m rather than one per bay. The
        // mullion wins over it below, and the one at x = 48 splits the door into two leaves.
        const bool door = v % 2 == 0 && x >= 40 && x < 52;
        c = mullion ? grey(0.22f) : door ? eng::Color{0.28f, 0.2f, 0.14f, 1.f} : eng::Color{0.2f, 0.28f, 0.36f, 1.f};
        if (!mullion && !door && row > 15) c = {0.32f, 0.42f, 0.52f, 1.f};  // sky in the upper panes
        if (!mullion && !door && row < 7 && col > 4 && col < 12) c = {0.85f, 0.78f, 0.55f, 1.f};  // goods on show
      } else if (row < 28) {
        c = fascias[v];
        if (row == 25 && col > 6 && col < 26 && col % 3 != 0) c = grey(0.95f);  // the shop's name
      } else {
        c = grey(0.72f);
      }
      t->setPixel(x, y, c);
    }
  }
  t->apply();
  return t;
}

}  // namespace

eng::MaterialPtr WorldLook::shops() const {
  const std::string name = "world_shops";
  return kit_.material(name, [&] {
    auto m = std::make_shared<eng::Material>(name);
    eng::TexturePtr t = kit_.assets().texture(name);
    if (!t) t = kit_.assets().addTexture(shopTexture(name));
    m->setMainTexture(t);
    return m;
  });
}

float WorldLook::facadeTile(int variant) {
  constexpr float kStorey = 3.5f;
  // Gives 2, 3 or 4 storeys, so 7, 10.5 or 14 m. Variant 4 leaves 1 and gives 10.5; -1 is first
  // wrapped to 5, leaves 2 and gives 14.
  return kStorey * static_cast<float>(2 + ((variant % 6) + 6) % 6 % 3);
}

WorldLook::WorldLook(ModelKit& kit) : kit_(kit) {}

eng::TexturePtr WorldLook::roadTexture(Look look) const {
  const std::string name = std::string("world_road_") + suffix(look);
  if (auto t = kit_.assets().texture(name)) return t;
  // The qualifier is needed: a plain roadTexture would find this member function, which takes one
  // argument, and not the painter above.
  return kit_.assets().addTexture(content::roadTexture(look, name));
}

eng::TexturePtr WorldLook::roadSidesTexture(Look look) const {
  return kit_.assets().texture(look == Look::Snow ? eng::builtin::kSnow : eng::builtin::kGrass);
}

eng::MaterialPtr WorldLook::road(Look look) const {
  const std::string name = std::string("world_road_") + suffix(look);
  return kit_.material(name, [&] {
    auto m = std::make_shared<eng::Material>(name);
    m->setMainTexture(roadTexture(look));
    m->setColor(eng::Color::grey(kRoadTint[index(look)]));
    return m;
  });
}

eng::MaterialPtr WorldLook::roadSides(Look look) const {
  const std::string name = std::string("world_roadsides_") + suffix(look);
  return kit_.material(name, [&] {
    auto m = std::make_shared<eng::Material>(name);
    m->setMainTexture(roadSidesTexture(look));
    return m;
  });
}

eng::MaterialPtr WorldLook::pavement(Look look) const {
  const std::string name = std::string("world_paving_") + suffix(look);
  return kit_.material(name, [&] {
    auto m = std::make_shared<eng::Material>(name);
    eng::TexturePtr t = kit_.assets().texture(name);
    if (!t) t = kit_.assets().addTexture(pavingTexture(look, name));
    m->setMainTexture(t);
    return m;
  });
}

eng::MaterialPtr WorldLook::sky(Look look) const {
  const std::string name = std::string("world_sky_") + suffix(look);
  return kit_.material(name, [&] {
    auto m = std::make_shared<eng::Material>(name, eng::ShaderKind::Skybox);
    eng::SkyGradient g;
    if (look == Look::Snow) {
      g.top = {0.55f, 0.63f, 0.75f, 1.f};
      g.horizon = {0.86f, 0.89f, 0.93f, 1.f};
      g.ground = {0.8f, 0.82f, 0.86f, 1.f};
    } else {
      g.top = {0.28f, 0.5f, 0.85f, 1.f};
      g.horizon = {0.78f, 0.86f, 0.95f, 1.f};
      g.ground = {0.42f, 0.47f, 0.42f, 1.f};
    }
    m->setSky(g);
    return m;
  });
}

eng::MaterialPtr WorldLook::facade(int variant) const {
  const std::string name = "world_facade_" + std::to_string(variant);
  return kit_.material(name, [&] {
    auto m = std::make_shared<eng::Material>(name);
    m->setMainTexture(kit_.assets().texture(eng::builtin::facadeName(variant)));
    return m;
  });
}

}  // namespace content
