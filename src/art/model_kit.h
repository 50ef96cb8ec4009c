#pragma once
// The shared look of every model: one palette texture whose cells hold flat colours, the
// materials that draw with it, and meshes made once and reused by every copy of a model.
// One kit per engine, kept as a service, so a scene built twice reuses what the first made.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace eng {
class Engine;
class RenderAssets;
}  // namespace eng

namespace content {

class ModelKit {
 public:
  /// Cells across the palette; each cell is kCellTexels square so filtering never mixes two.
  static constexpr int kCells = 16;
  static constexpr int kCellTexels = 4;
  /// Names under which the kit's resources are found in RenderAssets.
  static constexpr const char* kPaletteTexture = "model_palette";
  static constexpr const char* kPaletteMaterial = "model_paint";
  static constexpr const char* kGlassMaterial = "model_glass";
  static constexpr const char* kGlowMaterial = "model_glow";

  explicit ModelKit(eng::RenderAssets& assets);
  ModelKit(const ModelKit&) = delete;
  ModelKit& operator=(const ModelKit&) = delete;

  eng::RenderAssets& assets() const { return assets_; }

  /// The uv of the palette cell showing `colour` (alpha ignored), given a cell on first use.
  /// When the palette is full the nearest colour already in it is used.
  glm::vec2 paint(const eng::Color& colour);
  std::size_t colourCount() const { return cells_.size(); }

  /// Lit, opaque: every painted model part.
  const eng::MaterialPtr& paintMaterial() const { return paint_; }
  /// Unlit, see-through: bus and car windows, shelter panes.
  const eng::MaterialPtr& glassMaterial() const { return glass_; }
  /// Unlit, opaque: lamp heads, signs and guide arrows that should read at any light.
  const eng::MaterialPtr& glowMaterial() const { return glow_; }

  /// A material under `name`, made by `make` the first time and kept in RenderAssets.
  eng::MaterialPtr material(const std::string& name, const std::function<eng::MaterialPtr()>& make);
  /// A mesh under `key`, made by `make` the first time (models share meshes across copies).
  eng::MeshPtr mesh(const std::string& key, const std::function<eng::MeshPtr()>& make);
  /// Several meshes made together under `key` (the parts of one model).
  const std::vector<eng::MeshPtr>& meshSet(const std::string& key, const std::function<std::vector<eng::MeshPtr>()>& make);
  std::size_t meshCount() const;

 private:
  eng::RenderAssets& assets_;
  eng::TexturePtr palette_;
  eng::MaterialPtr paint_, glass_, glow_;
  std::map<std::uint32_t, int> cells_;  // packed RGB -> cell index
  std::map<std::string, eng::MeshPtr> meshes_;
  std::map<std::string, std::vector<eng::MeshPtr>> sets_;
};

/// The engine's kit; made on first use (the render services must be installed).
ModelKit& modelKit(eng::Engine& engine);

}  // namespace content
