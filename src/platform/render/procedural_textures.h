#pragma once
// Textures drawn in code; the game ships no image files. Each is tileable and the same for the
// same arguments on every run.
#include <cstdint>
#include <string>

#include "platform/render/texture.h"

namespace eng::textures {

/// One colour; the fade overlay and UI fills use these.
TexturePtr solid(Color32 colour, int size = 1, std::string name = "solid");
/// Dark grey road surface with fine grain and light aggregate speckles.
TexturePtr asphalt(int size = 64, std::uint32_t seed = 1, std::string name = "asphalt");
/// Asphalt under drifts of packed snow.
TexturePtr snowyAsphalt(int size = 64, std::uint32_t seed = 2, std::string name = "asphalt_snow");
/// Roadside grass: varied greens with darker blades.
TexturePtr grass(int size = 64, std::uint32_t seed = 3, std::string name = "grass");
/// Roadside snow: near white with faint blue shading.
TexturePtr snow(int size = 64, std::uint32_t seed = 4, std::string name = "snow");
/// A building wall with a grid of windows, some lit; `variant` picks the wall colour and
/// the window pattern.
TexturePtr facade(int variant, int size = 64, std::string name = {});
/// A filled white disc on transparent (map icons, round buttons); tint it with the UI colour.
TexturePtr disc(int size = 32, std::string name = "disc");
/// A white arrow pointing up on transparent (the bus on the map).
TexturePtr arrow(int size = 32, std::string name = "arrow");

/// Tileable value noise in 0..1 at texel (x, y) of a `size` texture, `cells` lattice cells
/// across; exposed for content that paints its own textures.
float tileNoise(int x, int y, int size, int cells, std::uint32_t seed);

}  // namespace eng::textures
