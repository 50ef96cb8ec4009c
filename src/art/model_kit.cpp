/*
 * Gives out palette uvs, materials and meshes on request, each made once and looked up after that.
 * The constructor registers the palette and its materials; paint() then colours cells one by one,
 * and the uv it returns goes into mesh vertices drawn with a palette material. Cells are taken in
 * order and never freed or repainted, so uvs already built into meshes keep their colour.
 */
#include "art/model_kit.h"

#include <limits>

#include "platform/render/render_assets.h"
#include "platform/scene/engine.h"

namespace content {

namespace {

std::uint32_t pack(const eng::Color32& c) {
  return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

// Points at the middle of the cell, half a cell from its edges. Cell 17 is column 1, row 1, which
// gives 1.5 / 16 = 0.09375 on both axes.
glm::vec2 cellUv(int cell) {
  const int x = cell % ModelKit::kCells, y = cell / ModelKit::kCells;
  return {(static_cast<float>(x) + 0.5f) / ModelKit::kCells, (static_cast<float>(y) + 0.5f) / ModelKit::kCells};
}

}  // namespace

ModelKit::ModelKit(eng::RenderAssets& assets) : assets_(assets) {
  constexpr int side = kCells * kCellTexels;
  palette_ = std::make_shared<eng::Texture>(side, side, kPaletteTexture, eng::Color32{255, 255, 255, 255});
  // Flat colours: no blending between neighbouring cells when magnified.
  palette_->setFilter(eng::FilterMode::Point);
  palette_->setWrap(eng::WrapMode::Clamp);
  assets_.addTexture(palette_);

  paint_ = std::make_shared<eng::Material>(kPaletteMaterial, eng::ShaderKind::Lit);
  paint_->setMainTexture(palette_);
  assets_.addMaterial(paint_);
  glow_ = std::make_shared<eng::Material>(kGlowMaterial, eng::ShaderKind::Unlit);
  glow_->setMainTexture(palette_);
  assets_.addMaterial(glow_);
  glass_ = std::make_shared<eng::Material>(kGlassMaterial, eng::ShaderKind::Transparent);
  glass_->setColor({0.55f, 0.68f, 0.78f, 0.45f});
  assets_.addMaterial(glass_);
}

glm::vec2 ModelKit::paint(const eng::Color& colour) {
  eng::Color32 c = eng::Color32::from(colour);
  c.a = 255;
  const std::uint32_t key = pack(c);
  if (auto it = cells_.find(key); it != cells_.end()) return cellUv(it->second);
  const int capacity = kCells * kCells;
  // Once all 256 cells are taken, the smallest squared RGB distance wins. The colour asked for is
  // not stored, so asking again repeats the search.
  if (static_cast<int>(cells_.size()) >= capacity) {
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (const auto& [packed, cell] : cells_) {
      const long dr = static_cast<long>((packed >> 16) & 255) - c.r;
      const long dg = static_cast<long>((packed >> 8) & 255) - c.g;
      const long db = static_cast<long>(packed & 255) - c.b;
      const long d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = cell;
      }
    }
    return cellUv(best);
  }
  // Entries are never removed, so the count of known colours is also the next free cell.
  const int cell = static_cast<int>(cells_.size());
  cells_.emplace(key, cell);
  const int x0 = (cell % kCells) * kCellTexels, y0 = (cell / kCells) * kCellTexels;
  for (int y = y0; y < y0 + kCellTexels; ++y) {
    for (int x = x0; x < x0 + kCellTexels; ++x) palette_->setPixel(x, y, c);
  }
  palette_->apply();
  return cellUv(cell);
}

// The made material must itself carry `name`, since addMaterial gets nothing else to file it
// under.
eng::MaterialPtr ModelKit::material(const std::string& name, const std::function<eng::MaterialPtr()>& make) {
  if (eng::MaterialPtr m = assets_.material(name)) return m;
  return assets_.addMaterial(make());
}

eng::MeshPtr ModelKit::mesh(const std::string& key, const std::function<eng::MeshPtr()>& make) {
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  eng::MeshPtr m = make();
  meshes_.emplace(key, m);
  return m;
}

// The returned reference survives later calls: a std::map does not move its elements on insertion,
// and nothing here erases them.
const std::vector<eng::MeshPtr>& ModelKit::meshSet(const std::string& key,
                                                 const std::function<std::vector<eng::MeshPtr>()>& make) {
  if (auto it = sets_.find(key); it != sets_.end()) return it->second;
  return sets_.emplace(key, make()).first->second;
}

std::size_t ModelKit::meshCount() const {
  std::size_t n = meshes_.size();
  for (const auto& [key, set] : sets_) n += set.size();
  return n;
}

ModelKit& modelKit(eng::Engine& engine) {
  if (ModelKit* kit = engine.findService<ModelKit>()) return *kit;
  return engine.emplaceService<ModelKit>(engine.service<eng::RenderAssets>());
}

}  // namespace content
