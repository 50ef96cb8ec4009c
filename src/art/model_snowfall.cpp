#include "art/model_snowfall.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "platform/render/mesh_renderer.h"

namespace content {

eng::Camera* SnowFallEffect::viewer() {
  eng::Camera* c = camera_.get();
  if (c && c->isActiveAndEnabled() && !c->targetTexture()) return c;
  camera_ = {};
  // The screen's camera drawn last is what the player sees; render-target cameras (the map) are not.
  for (eng::Camera* cam : eng::camerasInDrawOrder(scene())) {
    if (!cam->targetTexture()) camera_ = eng::Handle<eng::Camera>(cam);
  }
  return camera_.get();
}

void SnowFallEffect::lateUpdate() {
  fallen_ = std::fmod(fallen_ + fallSpeed * time().deltaTime(), blockSize);
  const eng::Camera* cam = viewer();
  if (!cam) return;
  const glm::vec3 eye = cam->transform().position();
  bool snowing = areas.empty();
  for (const auto& [lo, hi] : areas) {
    snowing = snowing || (eye.x >= lo.x && eye.x <= hi.x && eye.z >= lo.y && eye.z <= hi.y);
  }
  if (snowing != shown_) {
    shown_ = snowing;
    for (const eng::Transform* block : transform().children()) {
      if (auto* flakes = block->object().getComponent<eng::MeshRenderer>()) flakes->setEnabled(snowing);
    }
  }
  const float s = blockSize;
  // The block the eye is in, less one block each way, then the fall within one block.
  const glm::vec3 base = glm::floor(eye / s) * s - glm::vec3(s);
  transform().setPosition(base - glm::vec3(0, fallen_, 0) + glm::vec3(0, s * 0.5f, 0));
  if (shown_) sizeFlakes(*cam);
}

namespace {
// The corners of a flake, a tetrahedron round its centre, at unit distance.
constexpr glm::vec3 kCorners[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
}  // namespace

void SnowFallEffect::sizeFlakes(const eng::Camera& cam) {
  const float rows = std::max(1.f, cam.pixelRect().height);
  // Metres per pixel at one metre from the lens.
  const float perMetre = 2.f * std::tan(glm::radians(std::clamp(cam.fieldOfView(), 1.f, 170.f)) * 0.5f) / std::max(1.f, rows);
  const glm::vec3 eye = cam.transform().position(), ahead = cam.transform().forward();
  for (const eng::Transform* block : transform().children()) {
    auto* renderer = block->object().getComponent<eng::MeshRenderer>();
    eng::Mesh* mesh = renderer ? renderer->mesh().get() : nullptr;
    if (!mesh || mesh->vertices().size() < flakeSpots.size() * 4) continue;
    const glm::vec3 corner = block->position();
    std::vector<eng::Vertex>& v = mesh->vertices();
    for (std::size_t i = 0; i < flakeSpots.size(); ++i) {
      const glm::vec3 centre = flakeSpots[i];
      // Across the flake: its depth in front of the lens times the span of a pixel there
      // (never less than the near plane's, where it is clipped anyway).
      const float depth = std::max(0.3f, glm::dot(corner + centre - eye, ahead));
      const float half = 0.5f * flakePixels * perMetre * depth;
      for (std::size_t k = 0; k < 4; ++k) v[i * 4 + k].position = centre + kCorners[k] * half * stretch;
    }
    mesh->markChanged();
  }
}

namespace {

// A flake is a tetrahedron whose faces share their corners: the material is unlit, so no face
// needs its own normal, and four corners instead of twenty-four keep thousands of flakes cheap
// to transform. Any side shows about the same white speck.
void addFlake(eng::Mesh& mesh, glm::vec3 centre, glm::vec3 radius, glm::vec2 paint) {
  const auto& corners = kCorners;
  const auto first = static_cast<std::uint32_t>(mesh.vertices().size());
  for (const glm::vec3& c : corners) mesh.vertices().push_back({centre + c * radius / std::sqrt(3.f), glm::normalize(c), paint});
  for (std::uint32_t away = 0; away < 4; ++away) {
    std::uint32_t f[3], n = 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
      if (k != away) f[n++] = k;
    }
    // Wound so that the face's normal points away from the corner it does not hold.
    const glm::vec3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    if (glm::dot(glm::cross(b - a, c - a), corners[away]) > 0.f) std::swap(f[1], f[2]);
    for (std::uint32_t k : f) mesh.indices().push_back(first + k);
  }
}

/// The falling object: `count` specks of `size` (metres on each axis, before the per-frame sizing
/// for the camera) in `colour`, repeated over the tiles, falling at `speed`.
eng::SceneObject& buildFall(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, int count,
                            glm::vec3 size, const eng::Color& colour, float speed) {
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& o = scene.createObject(name, parent);
  auto& effect = o.addComponent<SnowFallEffect>();
  effect.fallSpeed = speed;
  effect.stretch = size / std::min({size.x, size.y, size.z});
  const float s = effect.blockSize;
  std::uint32_t h = 0x12345u;
  auto next = [&h] {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
  };
  for (int i = 0; i < count; ++i) effect.flakeSpots.push_back(glm::vec3(next(), next(), next()) * s);
  const glm::vec2 paint = kit.paint(colour);
  // The same spots in every tile, so moving the whole by one block changes nothing; each tile
  // is its own renderer, so the ones behind the camera are left out. Each has its own mesh, as
  // its flakes are sized for their own distance from the camera.
  for (int x = 0; x < SnowFallEffect::kTiles; ++x) {
    for (int y = 0; y < SnowFallEffect::kTiles; ++y) {
      for (int z = 0; z < SnowFallEffect::kTiles; ++z) {
        auto flakes = std::make_shared<eng::Mesh>(name);
        for (const glm::vec3& spot : effect.flakeSpots) addFlake(*flakes, spot, size, paint);
        eng::SceneObject& block = scene.createObject("Flakes", &o);
        block.transform().setLocalPosition(glm::vec3(x, y, z) * s);
        block.addComponent<eng::MeshRenderer>(flakes, kit.glowMaterial());
      }
    }
  }
  return o;
}

}  // namespace

eng::SceneObject& buildSnowFall(eng::Scene& scene, eng::SceneObject* parent, int flakesPerBlock) {
  return buildFall(scene, parent, "SnowFall", flakesPerBlock, glm::vec3(0.065f), {0.97f, 0.98f, 1.f, 1.f}, 1.3f);
}

eng::SceneObject& buildRainFall(eng::Scene& scene, eng::SceneObject* parent, int dropsPerBlock) {
  // Streaks: a drop seen falling through a frame is a thin line many times longer than wide.
  eng::SceneObject& o =
      buildFall(scene, parent, "RainFall", dropsPerBlock, {0.018f, 0.38f, 0.018f}, {0.72f, 0.78f, 0.88f, 1.f}, 9.f);
  o.getComponent<SnowFallEffect>()->flakePixels = 1.f;
  return o;
}

}  // namespace content
