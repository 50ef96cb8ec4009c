/*
 * Builds the scene objects of the snowfall: a SnowFall parent carrying a SnowDrift, and a child
 * Flakes that shows the mesh. Mesh and material are looked up by name in the render assets and
 * made on a miss, so later snowfalls share them. The districts with the snow look are handed to
 * the drift as its areas.
 */
#include "content/effects.h"

#include <cmath>

#include "content/game_art.h"
#include "content/scene_components.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"

namespace content {

namespace {

eng::MaterialPtr flakesMaterial(eng::RenderAssets& assets) {
  if (auto m = assets.material("fx_snowfall")) return m;
  auto m = std::make_shared<eng::Material>("fx_snowfall", eng::ShaderKind::Transparent);
  m->setMainTexture(assets.texture(art::kSnowFlakes));
  m->setColor({1.f, 1.f, 1.f, 0.85f});
  assets.addMaterial(m);
  return m;
}

/// Two rings of upright panes round the eye, seen from inside and out; flakes tile on them.
eng::MeshPtr flakesMesh(eng::RenderAssets& assets, float height) {
  // The name alone is the key, so the height counts when the mesh is first made and not on later
  // calls.
  if (auto m = assets.mesh("fx_snowfall")) return m;
  auto mesh = std::make_shared<eng::Mesh>("fx_snowfall");
  constexpr int kSides = 8;
  for (float radius : {5.f, 11.f}) {
    // Repeats grow with the radius to keep the flakes the same size on both rings: 2 across a pane
    // about 3.8 wide at radius 5, 4.4 across one about 8.4 wide at radius 11.
    const float tiles = radius / 2.5f;
    for (int i = 0; i < kSides; ++i) {
      const float a0 = 6.2831853f * static_cast<float>(i) / kSides, a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
      const glm::vec3 p0{std::sin(a0) * radius, 0.f, std::cos(a0) * radius}, p1{std::sin(a1) * radius, 0.f, std::cos(a1) * radius};
      const glm::vec3 up{0.f, height, 0.f};
      const glm::vec3 out = glm::normalize((p0 + p1) * 0.5f);
      const float v = height / 2.5f;
      const eng::Vertex a{p0 - up * 0.5f, {}, {0.f, 0.f}}, b{p1 - up * 0.5f, {}, {tiles, 0.f}}, c{p1 + up * 0.5f, {}, {tiles, v}},
          d{p0 + up * 0.5f, {}, {0.f, v}};
      mesh->addFlatQuad(a, b, c, d, out);
      mesh->addFlatQuad(a, b, c, d, -out);
    }
  }
  assets.addMesh(mesh);
  return mesh;
}

}  // namespace

eng::SceneObject& buildSnowfall(eng::Scene& scene, const World& world) {
  auto& assets = scene.engine().service<eng::RenderAssets>();
  eng::SceneObject& fall = scene.createObject("SnowFall");
  auto& drift = fall.addComponent<SnowDrift>();
  eng::SceneObject& flakes = scene.createObject("Flakes", &fall);
  // Comes after the drift because the height is taken from it. The panes are centred on y = 0, so
  // they reach one column up and one down.
  flakes.addComponent<eng::MeshRenderer>(flakesMesh(assets, drift.column * 2.f), flakesMaterial(assets));
  drift.flakes = flakes;
  for (const District& d : world.districts) {
    if (d.look == Look::Snow) drift.areas.emplace_back(d.min.x, d.min.y, d.max.x, d.max.y);
  }
  return fall;
}

}  // namespace content
