// The people: passengers and the driver, their looks and the seated pose.
#include "art/models.h"

#include <cstdio>
#include <utility>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_parts.h"
#include "art/scatter_hash.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace content {

using namespace model_parts;

// The look follows from the variant alone, so the same number gives the same passenger each time.
// Negative numbers work too.
FigureStyle passengerStyle(int variant) {
  static const Color skins[] = {{0.96f, 0.8f, 0.66f, 1.f}, {0.87f, 0.66f, 0.5f, 1.f}, {0.7f, 0.5f, 0.36f, 1.f},
                                {0.5f, 0.34f, 0.24f, 1.f}, {0.36f, 0.24f, 0.17f, 1.f}};
  static const Color hairs[] = {{0.12f, 0.09f, 0.07f, 1.f}, {0.4f, 0.25f, 0.12f, 1.f}, {0.85f, 0.7f, 0.35f, 1.f},
                                {0.6f, 0.6f, 0.6f, 1.f},    {0.6f, 0.22f, 0.1f, 1.f}};
  static const Color shirts[] = {{0.85f, 0.2f, 0.2f, 1.f},  {0.2f, 0.45f, 0.8f, 1.f},  {0.95f, 0.8f, 0.2f, 1.f},
                                 {0.25f, 0.65f, 0.35f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}, {0.6f, 0.3f, 0.7f, 1.f},
                                 {0.95f, 0.5f, 0.2f, 1.f},  {0.2f, 0.7f, 0.75f, 1.f},  {0.9f, 0.45f, 0.6f, 1.f},
                                 {0.3f, 0.3f, 0.35f, 1.f}};
  static const Color trousers[] = {{0.15f, 0.2f, 0.35f, 1.f}, {0.2f, 0.2f, 0.22f, 1.f}, {0.45f, 0.35f, 0.25f, 1.f},
                                   {0.3f, 0.4f, 0.6f, 1.f},   {0.55f, 0.55f, 0.5f, 1.f}, {0.35f, 0.15f, 0.15f, 1.f}};
  static const Color shoes[] = {{0.1f, 0.1f, 0.1f, 1.f}, {0.4f, 0.25f, 0.15f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}};
  // The sum is unsigned, so it may wrap without harm, and a negative variant converts to a large
  // value.
  const auto h = scatterHash(static_cast<std::uint32_t>(variant) * 2654435761u + 12345u);
  // Each feature reads the hash from a different bit on, so skin, hair, trousers and shoes do not
  // change in step.
  auto pick = [h](const auto& list, int shift) {
    return list[(h >> shift) % std::size(list)];
  };
  FigureStyle s;
  s.skin = pick(skins, 0);
  s.hair = pick(hairs, 4);
  // Consecutive variants get different shirts, so a row of passengers never looks cloned.
  s.shirt = shirts[static_cast<std::size_t>(((variant % 10) + 10) % 10)];
  s.trousers = pick(trousers, 12);
  s.shoes = pick(shoes, 16);
  // One of six heights, 1.60 to 1.85 in steps of 0.05: a remainder of 3 gives 1.75. Few distinct
  // heights also keep down the number of different mesh keys in buildFigure.
  s.height = 1.6f + 0.25f * static_cast<float>((h >> 20) % 6) / 5.f;
  return s;
}

FigureStyle driverStyle() {
  FigureStyle s;
  s.skin = {0.87f, 0.66f, 0.5f, 1.f};
  s.hair = {0.2f, 0.15f, 0.1f, 1.f};
  s.shirt = {0.62f, 0.78f, 0.92f, 1.f};
  s.trousers = {0.12f, 0.16f, 0.3f, 1.f};
  s.shoes = {0.08f, 0.08f, 0.08f, 1.f};
  s.cap = true;
  s.height = 1.78f;
  return s;
}

namespace {

// One leg and one arm are enough, as buildFigure hangs each of them on both sides.
struct FigureMeshes {
  eng::MeshPtr body, leg, arm;
};

// Proportions of a figure of height h: hip and shoulder heights, limb lengths.
struct Proportions {
  float hip, shoulder, armLength, legLength;
};
// At 1.7 m the hips are at 0.80, the shoulders at 1.36 and an arm is 0.68 long. Leg length must
// equal hip height, or the feet would float or sink.
Proportions proportions(float h) { return {h * 0.47f, h * 0.8f, h * 0.4f, h * 0.47f}; }

FigureMeshes figureMeshes(ModelKit& kit, const FigureStyle& s) {
  const Proportions p = proportions(s.height);
  const vec2 skin = kit.paint(s.skin), hair = kit.paint(s.hair), shirt = kit.paint(s.shirt);
  const vec2 trousers = kit.paint(s.trousers), shoes = kit.paint(s.shoes), eyes = kit.paint(kBlack);
  FigureMeshes out;
  MeshBuilder b("figure_body");
  const float torso = p.shoulder - p.hip;
  b.box({0, p.hip + 0.06f, 0}, {0.36f, 0.14f, 0.22f}, trousers);
  b.box({0, p.hip + 0.13f + (torso - 0.1f) * 0.5f, 0}, {0.4f, torso - 0.1f, 0.24f}, shirt);
  b.box({0, p.shoulder + 0.04f, 0}, {0.1f, 0.08f, 0.1f}, skin);
  // Head and neck are sized to stay within the height: at 1.7 m the head is 0.221 high and ends at
  // 1.66, hair at about 1.67. The 1.78 m driver's cap ends just under 1.78.
  const float headSize = s.height * 0.13f;
  const float headY = p.shoulder + 0.08f + headSize * 0.5f;
  b.box({0, headY, 0.01f}, {headSize * 0.85f, headSize, headSize * 0.9f}, skin);
  b.box({0, headY + headSize * 0.45f, -0.01f}, {headSize * 0.9f, headSize * 0.2f, headSize * 0.95f}, hair);
  b.box({0, headY + headSize * 0.1f, -headSize * 0.42f}, {headSize * 0.9f, headSize * 0.6f, 0.04f}, hair);
  // The eyes stand slightly out of the head's +z face, which makes +z the way the figure looks.
  for (const float x : {-0.045f, 0.045f}) b.box({x, headY + 0.03f, headSize * 0.46f + 0.01f}, {0.03f, 0.03f, 0.02f}, eyes);
  if (s.cap) {
    const vec2 cap = kit.paint({0.1f, 0.14f, 0.28f, 1.f});
    b.box({0, headY + headSize * 0.55f, 0}, {headSize * 0.95f, headSize * 0.25f, headSize}, cap);
    b.box({0, headY + headSize * 0.45f, headSize * 0.6f}, {headSize * 0.8f, 0.03f, headSize * 0.35f}, eyes);
  }
  out.body = b.finish();

  MeshBuilder leg("figure_leg");
  // The limb hangs down from its own origin, the hip, so turning its object swings it like a
  // joint. Trousers end 0.08 above the sole, where the shoe begins.
  leg.box({0, -p.legLength * 0.5f + 0.04f, 0}, {0.15f, p.legLength - 0.08f, 0.17f}, trousers);
  leg.box({0, -p.legLength + 0.04f, 0.04f}, {0.15f, 0.08f, 0.26f}, shoes);
  out.leg = leg.finish();

  MeshBuilder arm("figure_arm");
  // The sleeve takes the upper 84 percent of the arm and the hand the rest, meeting without a gap.
  arm.box({0, -p.armLength * 0.42f, 0}, {0.1f, p.armLength * 0.84f, 0.11f}, shirt);
  arm.box({0, -p.armLength * 0.92f, 0}, {0.09f, p.armLength * 0.16f, 0.1f}, skin);
  out.arm = arm.finish();
  return out;
}

}  // namespace

// Builds a standing figure with its origin on the floor between the feet. Legs and arms are
// separate objects at hips and shoulders, so a pose is just four rotations, as in poseSeated.
FigureModel buildFigure(eng::Scene& scene, const FigureStyle& style, std::string name, eng::SceneObject* parent) {
  ModelKit& kit = modelKit(scene.engine());
  char key[128];
  // The key names each part of the style that figureMeshes reads. A new field that changes the
  // shape or paint must be added here, or different figures would share meshes.
  std::snprintf(key, sizeof key, "figure/%s%s%s%s%s/%d/%.2f", colourKey(style.skin).c_str(), colourKey(style.hair).c_str(),
                colourKey(style.shirt).c_str(), colourKey(style.trousers).c_str(), colourKey(style.shoes).c_str(),
                style.cap ? 1 : 0, style.height);
  const auto& set = kit.meshSet(key, [&] {
    const FigureMeshes m = figureMeshes(kit, style);
    return std::vector<eng::MeshPtr>{m.body, m.leg, m.arm};
  });
  // Same order as the list the lambda returns.
  const FigureMeshes meshes{set[0], set[1], set[2]};

  const Proportions p = proportions(style.height);
  FigureModel f;
  eng::SceneObject& root = scene.createObject(std::move(name), parent);
  f.root = &root;
  addMeshObject(scene, "Body", meshes.body, kit.paintMaterial(), &root);
  const char* names[4] = {"LegL", "LegR", "ArmL", "ArmR"};
  // Arms sit at 0.26: half the 0.4 torso plus half the 0.1 arm, and 0.01 of air. The order, legs
  // before arms, is what the loop and poseSeated count on.
  const vec3 at[4] = {{-0.1f, p.hip, 0}, {0.1f, p.hip, 0}, {-0.26f, p.shoulder - 0.04f, 0}, {0.26f, p.shoulder - 0.04f, 0}};
  for (int i = 0; i < 4; ++i) {
    eng::SceneObject& limb = child(scene, names[i], root, at[i]);
    limb.addComponent<eng::MeshRenderer>(i < 2 ? meshes.leg : meshes.arm, kit.paintMaterial());
    f.limbs[static_cast<std::size_t>(i)] = &limb;
  }
  // A standing box with its base on the floor. These are numbers for the caller, no collider is
  // added here, and poseSeated does not change them.
  f.colliderSize = {0.5f, style.height, 0.36f};
  f.colliderCenter = {0, style.height * 0.5f, 0};
  return f;
}

// Turning a hanging limb by -90 degrees about x points it along +z, so the legs lie forward; arms
// hang at 0 and reach straight ahead at 90. Missing limbs are skipped, and the figure's root is
// not moved.
void poseSeated(const FigureModel& figure, float armsForwardDeg) {
  const float angles[4] = {-90.f, -90.f, -armsForwardDeg, -armsForwardDeg};
  for (int i = 0; i < 4; ++i) {
    if (eng::SceneObject* limb = figure.limbs[static_cast<std::size_t>(i)]) limb->transform().setLocalEulerAngles({angles[i], 0, 0});
  }
}

}  // namespace content
