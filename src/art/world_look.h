#pragma once
// The materials of the city's two looks (snow and forest) and of its buildings, made once per
// engine and kept in RenderAssets under "world_*" names. Road colours start at the tints an
// environment theme gives them (0.4 grey for forest, 0.55 for snow), and the road textures are
// painted light enough for those tints, so wiring a theme to these materials changes nothing.
#include "data/world.h"
#include "platform/render/material.h"

namespace content {

class ModelKit;

class WorldLook {
 public:
  /// Metres of ground one texture repeat covers.
  static constexpr float kRoadTile = 6.f;
  static constexpr float kPavingTile = 3.f;
  static constexpr float kVergeTile = 8.f;
  static constexpr float kRoadTint[2] = {0.55f, 0.4f};  ///< by Look: Snow, Forest
  /// Ground-floor shop fronts: one storey of kShopHeight, kShopWidth per repeat.
  static constexpr int kShopVariants = 4;
  static constexpr float kShopHeight = 4.f;
  static constexpr float kShopWidth = 8.f;
  /// Metres per repeat of facade `variant`: its texture holds 2 to 4 windows of a 3.5 m storey.
  static float facadeTile(int variant);

  explicit WorldLook(ModelKit& kit);

  eng::MaterialPtr road(Look look) const;
  eng::MaterialPtr roadSides(Look look) const;
  eng::MaterialPtr pavement(Look look) const;
  eng::MaterialPtr sky(Look look) const;
  eng::MaterialPtr facade(int variant) const;
  /// The shop fronts of every building; a face picks its variant by its uv band.
  eng::MaterialPtr shops() const;
  eng::TexturePtr roadTexture(Look look) const;
  eng::TexturePtr roadSidesTexture(Look look) const;

 private:
  ModelKit& kit_;
};

}  // namespace content
