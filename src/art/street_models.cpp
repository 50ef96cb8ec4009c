// The street's furniture: the green parking box, the shelter, trees and lamps.
#include "art/models.h"

#include <algorithm>
#include <cstdio>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_parts.h"
#include "art/scatter_hash.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

namespace content {

using namespace model_parts;

void addParkingBox(eng::Scene& scene, eng::SceneObject& marker, glm::vec3 size) {
  ModelKit& kit = modelKit(scene.engine());
  const eng::MaterialPtr fill = kit.material("model_parking", [] {
    auto m = std::make_shared<eng::Material>("model_parking", eng::ShaderKind::Transparent);
    m->setColor({0.15f, 0.95f, 0.25f, 0.38f});
    return m;
  });
  char key[64];
  std::snprintf(key, sizeof key, "parking/%.2f/%.2f/%.2f", size.x, size.y, size.z);
  const std::string base = key;
  const eng::MeshPtr box = kit.mesh(base + "/fill", [&] {
    MeshBuilder m("parking_fill");
    m.box({0, 0, 0}, size, {0.5f, 0.5f}, kAllFaces & ~kFaceBottom);
    return m.finish();
  });
  const eng::MeshPtr rim = kit.mesh(base + "/rim", [&] {
    MeshBuilder m("parking_rim");
    const vec2 green = kit.paint(kParkingRim);
    const float y = size.y * 0.5f + 0.005f, w = 0.15f;
    m.flatRect({size.x * 0.5f - w * 0.5f, 0}, {w * 0.5f, size.z * 0.5f}, 0, y, green);
    m.flatRect({-size.x * 0.5f + w * 0.5f, 0}, {w * 0.5f, size.z * 0.5f}, 0, y, green);
    m.flatRect({0, size.z * 0.5f - w * 0.5f}, {size.x * 0.5f, w * 0.5f}, 0, y, green);
    m.flatRect({0, -size.z * 0.5f + w * 0.5f}, {size.x * 0.5f, w * 0.5f}, 0, y, green);
    return m.finish();
  });
  marker.addComponent<eng::MeshRenderer>(box, fill);
  addMeshObject(scene, "Rim", rim, kit.glowMaterial(), &marker);
  // The same rim once more, drawn over everything: the box stays in sight with the bus over it.
  const eng::MaterialPtr outline = kit.material("model_parking_outline", [] {
    auto m = std::make_shared<eng::Material>("model_parking_outline", eng::ShaderKind::Overlay);
    m->setColor({0.2f, 1.f, 0.3f, 0.7f});
    return m;
  });
  addMeshObject(scene, "Outline", rim, outline, &marker);
}

void paintShelter(MeshBuilder& m, ModelKit& kit, const glm::mat4& frame, float setBack) {
  m.setFrame(frame);
  const vec2 metal = kit.paint(kMetal), roof = kit.paint({0.85f, 0.87f, 0.9f, 1.f}), wood = kit.paint(kWood);
  const vec2 pane = kit.paint({0.62f, 0.76f, 0.84f, 1.f});
  // Sign post on the kerb: pole and a plate facing along the road.
  m.box({0, 1.3f, 0}, {0.08f, 2.6f, 0.08f}, metal);
  m.box({0, 2.45f, 0}, {0.55f, 0.55f, 0.05f}, kit.paint(kStopBlue));
  m.box({0, 2.45f, 0}, {0.3f, 0.3f, 0.07f}, kit.paint(kStopYellow));
  m.box({0, 2.05f, 0}, {0.45f, 0.18f, 0.06f}, kit.paint(kSnowWhite));
  // The shelter a step back from the kerb, its open side to the road.
  const float x0 = setBack, depth = 1.5f, length = 4.f, height = 2.5f;
  const float z0 = 0.5f, z1 = z0 + length;
  for (const float x : {x0, x0 + depth}) {
    for (const float z : {z0, z1}) m.box({x, height * 0.5f, z}, {0.08f, height, 0.08f}, metal);
  }
  m.box({x0 + depth * 0.5f - 0.1f, height + 0.05f, (z0 + z1) * 0.5f}, {depth + 0.5f, 0.1f, length + 0.3f}, roof);
  m.box({x0 + depth, height * 0.55f, (z0 + z1) * 0.5f}, {0.03f, height * 0.75f, length - 0.1f}, pane);
  m.box({x0 + depth * 0.5f, height * 0.55f, z0}, {depth - 0.1f, height * 0.75f, 0.03f}, pane);
  m.box({x0 + depth * 0.5f, height * 0.5f, z1}, {depth - 0.1f, height * 0.85f, 0.06f}, kit.paint({0.95f, 0.55f, 0.2f, 1.f}));
  m.box({x0 + depth - 0.35f, 0.45f, (z0 + z1) * 0.5f}, {0.4f, 0.06f, length * 0.7f}, wood);
  m.box({x0 + depth - 0.35f, 0.22f, z0 + length * 0.25f}, {0.06f, 0.44f, 0.06f}, metal);
  m.box({x0 + depth - 0.35f, 0.22f, z1 - length * 0.25f}, {0.06f, 0.44f, 0.06f}, metal);
  m.setFrame(glm::mat4(1.f));
}

// Trees come by the thousand: a four-sided trunk mostly hidden by the crown, broadleaf crowns
// of two faceted balls, pines of three five-sided tiers.
void paintTree(MeshBuilder& m, ModelKit& kit, const glm::mat4& frame, std::string_view kind, float height, unsigned seed,
               bool far) {
  constexpr int kTrunkSides = 4, kTierSides = 5;
  const auto h = scatterHash(seed * 747796405u + 2891336453u);
  const float turn = static_cast<float>(h % 360u);
  m.setFrame(frame * MeshBuilder::placement(vec3(0.f), turn));
  const vec2 bark = kit.paint(kBark);
  if (kind == "broadleaf") {
    static const Color leaves[] = {{0.3f, 0.55f, 0.2f, 1.f}, {0.38f, 0.6f, 0.22f, 1.f}, {0.26f, 0.48f, 0.2f, 1.f}};
    const vec2 leaf = kit.paint(leaves[(h >> 9) % 3]);
    m.cylinder({0, 0, 0}, height * 0.04f, height * 0.5f, far ? 3 : kTrunkSides, bark, false);
    const float r = height * 0.26f;
    if (far) {
      // One blob round both of the near crown's.
      m.blob({r * 0.1f, height * 0.66f, 0}, {r * 1.1f, r * 1.05f, r * 1.1f}, leaf);
      m.setFrame(glm::mat4(1.f));
      return;
    }
    m.blob({0, height * 0.62f, 0}, {r, r * 0.9f, r}, leaf);
    m.blob({r * 0.25f, height * 0.74f, -r * 0.1f}, {r * 0.75f, r * 0.7f, r * 0.75f}, leaf);
    m.setFrame(glm::mat4(1.f));
    return;
  }
  static const Color needles[] = {{0.13f, 0.36f, 0.2f, 1.f}, {0.16f, 0.4f, 0.22f, 1.f}};
  const vec2 green = kit.paint(needles[(h >> 9) % 2]);
  const bool snowy = kind == "snowpine";
  const vec2 snow = kit.paint(kSnowWhite);
  m.cylinder({0, 0, 0}, height * 0.045f, height * 0.3f, far ? 3 : kTrunkSides, bark, false);
  if (far) {
    // One cone from the lowest tier's rim to the top, and the snow on its upper half.
    m.cone({0, height * 0.2f, 0}, height * 0.3f, height * 0.8f, kTierSides, green, false);
    if (snowy) m.cone({0, height * 0.58f, 0}, height * 0.16f, height * 0.42f, kTierSides, snow, false);
    m.setFrame(glm::mat4(1.f));
    return;
  }
  const float bases[3] = {0.2f, 0.42f, 0.62f}, radii[3] = {0.3f, 0.23f, 0.15f}, tall[3] = {0.42f, 0.38f, 0.38f};
  for (int i = 0; i < 3; ++i) {
    const float b = height * bases[i], r = height * radii[i], t = height * tall[i];
    // Only the lowest tier's underside can be seen.
    m.cone({0, b, 0}, r, t, kTierSides, green, i == 0);
    if (snowy) m.cone({0, b + t * 0.42f, 0}, r * 0.6f, t * 0.6f, kTierSides, snow, false);
  }
  m.setFrame(glm::mat4(1.f));
}

namespace {
// Metres out from a lamp's post to the middle of its head, and of the light it throws down.
constexpr float kLampReach = 1.85f;
constexpr float kPoolRadius = 6.5f;
}  // namespace

void paintLamp(MeshBuilder& m, MeshBuilder& glow, ModelKit& kit, const glm::mat4& frame) {
  const vec2 metal = kit.paint(kMetal);
  m.setFrame(frame);
  m.box({0, 0.2f, 0}, {0.3f, 0.4f, 0.3f}, metal);
  m.cylinder({0, 0, 0}, 0.08f, 7.f, 6, metal, false);
  m.box({0, 7.f, kLampReach * 0.5f}, {0.08f, 0.08f, kLampReach - 0.05f}, metal);
  m.box({0, 6.95f, kLampReach}, {0.28f, 0.14f, 0.55f}, metal);
  m.setFrame(glm::mat4(1.f));
  glow.setFrame(frame);
  glow.box({0, 6.87f, kLampReach}, {0.22f, 0.02f, 0.45f}, kit.paint(kLampLight), kFaceBottom);
  glow.setFrame(glm::mat4(1.f));
}

eng::SceneObject& addLampPools(eng::Scene& scene, const std::vector<glm::mat4>& lamps, eng::SceneObject* parent) {
  ModelKit& kit = modelKit(scene.engine());
  const eng::MaterialPtr light = kit.material("lamp_pool", [] {
    // Warm light fading from the middle to nothing at the rim.
    constexpr int n = 32;
    auto fade = std::make_shared<eng::Texture>(n, n, "lamp_pool");
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) / (n * 0.5f) - 1.f);
        const float t = std::clamp(1.f - r, 0.f, 1.f);
        fade->setPixel(x, y, eng::Color{1.f, 1.f, 1.f, t * t * (3.f - 2.f * t)});
      }
    }
    fade->setWrap(eng::WrapMode::Clamp);
    fade->apply();
    auto mat = std::make_shared<eng::Material>("lamp_pool", eng::ShaderKind::Transparent);
    mat->setMainTexture(fade);
    mat->setColor({1.f, 0.8f, 0.48f, 0.6f});
    return mat;
  });
  MeshBuilder m("LampPools");
  // Just over the road; where the pavement stands higher it hides its part of the pool.
  constexpr float kOverRoad = 0.045f;
  const glm::vec3 up{0.f, 1.f, 0.f};
  for (const glm::mat4& frame : lamps) {
    const glm::vec3 c = glm::vec3(frame * glm::vec4(0.f, 0.f, kLampReach, 1.f));
    const float r = kPoolRadius;
    m.texturedQuad({c.x - r, kOverRoad, c.z - r}, {c.x + r, kOverRoad, c.z - r}, {c.x + r, kOverRoad, c.z + r},
                   {c.x - r, kOverRoad, c.z + r}, {vec2(0.f, 0.f), vec2(1.f, 0.f), vec2(1.f, 1.f), vec2(0.f, 1.f)}, up);
  }
  eng::SceneObject& pools = addMeshObject(scene, "LampPools", m.finish(), light, parent);
  pools.setActive(false);
  return pools;
}

namespace {
// Signal heads: centres of the two heads on a post, and the lenses' heights above a centre.
constexpr float kSignalArm = 4.2f;
constexpr vec3 kSignalHeads[] = {{kSignalArm, 4.95f, 0.f}, {-0.05f, 2.9f, 0.2f}};
constexpr float kLensStep = 0.44f;
constexpr float kLensSize = 0.36f;
float lensHeight(SignalLens lens) { return (1 - static_cast<int>(lens)) * kLensStep; }
}  // namespace

void paintSignalPost(MeshBuilder& m, ModelKit& kit, const glm::mat4& frame) {
  const vec2 metal = kit.paint(kMetal), housing = kit.paint({0.1f, 0.1f, 0.11f, 1.f});
  const vec2 dark[] = {kit.paint({0.28f, 0.05f, 0.04f, 1.f}), kit.paint({0.3f, 0.2f, 0.03f, 1.f}),
                       kit.paint({0.04f, 0.22f, 0.09f, 1.f})};
  m.setFrame(frame);
  m.cylinder({0, 0, 0}, 0.11f, 5.9f, 8, metal, false);
  m.box({kSignalArm * 0.5f, 5.8f, 0}, {kSignalArm + 0.2f, 0.12f, 0.12f}, metal);
  for (const vec3 head : kSignalHeads) {
    m.box(head, {0.52f, 1.42f, 0.26f}, housing);
    for (const SignalLens lens : {SignalLens::Red, SignalLens::Amber, SignalLens::Green}) {
      const vec3 at = head + vec3(0.f, lensHeight(lens), 0.135f);
      m.box(at, {kLensSize, kLensSize, 0.01f}, dark[static_cast<int>(lens)], kFaceFront);
      // A visor over each lens keeps the sun off it.
      m.box(at + vec3(0.f, kLensSize * 0.5f + 0.02f, 0.09f), {kLensSize + 0.06f, 0.03f, 0.2f}, housing);
    }
  }
  m.setFrame(glm::mat4(1.f));
}

void paintSignalLens(MeshBuilder& glow, ModelKit& kit, const glm::mat4& frame, SignalLens lens) {
  static constexpr Color kLit[] = {{1.f, 0.16f, 0.1f, 1.f}, {1.f, 0.68f, 0.08f, 1.f}, {0.25f, 1.f, 0.45f, 1.f}};
  const vec2 paint = kit.paint(kLit[static_cast<int>(lens)]);
  glow.setFrame(frame);
  for (const vec3 head : kSignalHeads) {
    glow.box(head + vec3(0.f, lensHeight(lens), 0.145f), {kLensSize, kLensSize, 0.01f}, paint, kFaceFront);
  }
  glow.setFrame(glm::mat4(1.f));
}

}  // namespace content
