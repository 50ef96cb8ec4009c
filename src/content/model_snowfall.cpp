#include "content/model_snowfall.h"

#include <cmath>

#include "content/model_kit.h"
#include "content/model_mesh.h"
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
  if (auto* flakes = object().getComponent<eng::MeshRenderer>()) flakes->setEnabled(snowing);
  const float s = blockSize;
  // The block the eye is in, less one block each way, then the fall within one block.
  const glm::vec3 base = glm::floor(eye / s) * s - glm::vec3(s);
  transform().setPosition(base - glm::vec3(0, fallen_, 0) + glm::vec3(0, s * 0.5f, 0));
}

eng::SceneObject& buildSnowFall(eng::Scene& scene, eng::SceneObject* parent, int flakesPerBlock) {
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& o = scene.createObject("SnowFall", parent);
  auto& effect = o.addComponent<SnowFallEffect>();
  const float s = effect.blockSize;
  const eng::MeshPtr flakes = kit.mesh("snowfall/" + std::to_string(flakesPerBlock), [&] {
    MeshBuilder m("snowfall");
    const glm::vec2 white = kit.paint({0.97f, 0.98f, 1.f, 1.f});
    std::uint32_t h = 0x12345u;
    auto next = [&h] {
      h ^= h << 13;
      h ^= h >> 17;
      h ^= h << 5;
      return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
    };
    std::vector<glm::vec3> block;
    for (int i = 0; i < flakesPerBlock; ++i) block.push_back({next() * s, next() * s, next() * s});
    // The same block in every tile, so moving the whole by one block changes nothing.
    for (int x = 0; x < SnowFallEffect::kTiles; ++x) {
      for (int y = 0; y < SnowFallEffect::kTiles; ++y) {
        for (int z = 0; z < SnowFallEffect::kTiles; ++z) {
          const glm::vec3 tile = glm::vec3(x, y, z) * s;
          for (const glm::vec3& p : block) m.blob(tile + p, glm::vec3(0.05f), white);
        }
      }
    }
    return m.finish();
  });
  o.addComponent<eng::MeshRenderer>(flakes, kit.glowMaterial());
  return o;
}

}  // namespace content
