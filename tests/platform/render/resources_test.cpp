/*
 * Checks what the renderer draws with: mesh builders, materials shared between renderers, textures
 * and their procedural makers, and the built-in assets found by name. The mesh tests recompute
 * face normals from the index order and compare them with the stored ones, so winding and lighting
 * data cannot drift apart. Mesh and texture tests work on the assets alone, while the material and
 * built-in tests each set up an engine.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/render/mesh_renderer.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_services.h"
#include "platform/render/render_settings.h"

namespace {

TEST(MeshBuilders, FlatOutwardFacesWithUvs) {
  // Sizes are full extents: a radius of 0.5 spans 1, and the capsule's height of 3 includes its
  // round ends. Twelve sides can place corners on both the x and z axes; a count not divisible by
  // four would fall short of the full width on one of them.
  const struct {
    eng::MeshPtr mesh;
    glm::vec3 size;
  } cases[] = {
      {eng::meshes::box({2, 3, 4}), {2, 3, 4}},
      {eng::meshes::plane(6, 8), {6, 0, 8}},
      {eng::meshes::cylinder(0.5f, 2.f, 12), {1, 2, 1}},
      {eng::meshes::capsule(0.5f, 3.f, 12, 3), {1, 3, 1}},
  };
  for (const auto& c : cases) {
    const eng::Mesh& m = *c.mesh;
    SCOPED_TRACE(m.name());
    // Stops here on an empty mesh, for which the loop below would check nothing and pass.
    ASSERT_GT(m.triangleCount(), 0u);
    ASSERT_EQ(m.indices().size() % 3, 0u);
    const glm::vec3 extent = m.boundsMax() - m.boundsMin();
    EXPECT_NEAR(extent.x, c.size.x, 1e-4f);
    EXPECT_NEAR(extent.y, c.size.y, 1e-4f);
    EXPECT_NEAR(extent.z, c.size.z, 1e-4f);
    const glm::vec3 centre = (m.boundsMax() + m.boundsMin()) * 0.5f;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
      const eng::Vertex& a = m.vertices()[m.indices()[t * 3]];
      const eng::Vertex& b = m.vertices()[m.indices()[t * 3 + 1]];
      const eng::Vertex& d = m.vertices()[m.indices()[t * 3 + 2]];
      // The cross product points to the side the corner order faces. A triangle without area would
      // turn into NaN here and fail the comparison with the stored normal.
      const glm::vec3 face = glm::normalize(glm::cross(b.position - a.position, d.position - a.position));
      for (const eng::Vertex* v : {&a, &b, &d}) {
        EXPECT_NEAR(glm::dot(v->normal, face), 1.f, 1e-4f) << "flat, wound along its normal";
        EXPECT_TRUE(v->uv.x >= 0.f && v->uv.x <= 1.f && v->uv.y >= 0.f && v->uv.y <= 1.f);
      }
      // The plane is left out because its centre lies in its own surface, which would make the
      // product below zero.
      if (c.size.y > 0.f) {  // closed convex shapes: every face looks away from the centre
        EXPECT_GT(glm::dot(face, (a.position + b.position + d.position) / 3.f - centre), 0.f);
      }
    }
  }
}

// A flat quad's halves share its four corners; a folded one keeps a face per half, each lit by
// its own normal, and both face the side asked for whichever way the corners run.
TEST(MeshBuilders, FlatQuadsShareCornersAndFoldedOnesDoNot) {
  // The first four points lie in the plane y = 0, while folded lifts the last corner by 1, so the
  // two halves no longer share a plane.
  const eng::Vertex a{{0, 0, 0}}, b{{1, 0, 0}}, c{{1, 0, 1}}, d{{0, 0, 1}}, folded{{0, 1, 1}};
  const struct {
    const char* name;
    eng::Vertex last;
    glm::vec3 outward;
    std::size_t vertices;
  } cases[] = {{"flat, facing down", d, {0, -1, 0}, 4}, {"flat, facing up", d, {0, 1, 0}, 4}, {"folded", folded, {0, -1, 0}, 6}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    eng::Mesh m;
    m.addFlatQuad(a, b, c, k.last, k.outward);
    ASSERT_EQ(m.triangleCount(), 2u);
    // A vertex holds one normal, so halves in different planes cannot share corners: 2 * 3 = 6
    // vertices instead of 4.
    EXPECT_EQ(m.vertices().size(), k.vertices);
    for (std::size_t t = 0; t < 2; ++t) {
      const eng::Vertex& p = m.vertices()[m.indices()[t * 3]];
      const eng::Vertex& q = m.vertices()[m.indices()[t * 3 + 1]];
      const eng::Vertex& r = m.vertices()[m.indices()[t * 3 + 2]];
      const glm::vec3 face = glm::normalize(glm::cross(q.position - p.position, r.position - p.position));
      EXPECT_GT(glm::dot(face, k.outward), 0.f) << "triangle " << t;
      for (const eng::Vertex* v : {&p, &q, &r}) EXPECT_NEAR(glm::dot(v->normal, face), 1.f, 1e-4f) << "triangle " << t;
    }
  }
}

TEST(Materials, AreSharedBetweenRenderersAndCopies) {
  eng::Engine engine;
  engine.registerScene("T", [](eng::Scene&) {});
  engine.loadScene("T");
  auto road = std::make_shared<eng::Material>("road");
  auto mesh = eng::meshes::plane();
  auto& a = engine.scene().createObject("A").addComponent<eng::MeshRenderer>(mesh, road);
  auto& b = engine.scene().createObject("B").addComponent<eng::MeshRenderer>(mesh, road);
  eng::SceneObject& copy = engine.scene().instantiate(b.object());
  auto snow = eng::textures::snowyAsphalt();
  // The material is changed after the copy was made, so the copy shows the new look only if it
  // shares the material and did not clone it.
  road->setMainTexture(snow);
  road->setColor(eng::Color::grey(0.55f));
  for (const eng::MeshRenderer* r : {&a, &b, copy.getComponent<eng::MeshRenderer>()}) {
    EXPECT_EQ(r->sharedMaterial()->mainTexture(), snow);
    EXPECT_EQ(r->sharedMaterial()->color(), eng::Color::grey(0.55f));
  }
  // Being enabled belongs to the renderer, so switching b off leaves a visible although both use
  // the same mesh and material.
  b.setEnabled(false);
  EXPECT_TRUE(a.visible());
  EXPECT_FALSE(b.visible());
}

TEST(Textures, WritablePixelsAndUploadVersion) {
  eng::Texture t(2, 3, "t");
  const auto v = t.version();
  t.setPixel(1, 2, eng::Color{0, 0, 0, 0.5f});
  // Colour channels are rounded and not cut off: 0.5 * 255 = 127.5 is stored as 128.
  EXPECT_EQ(t.pixel(1, 2), (eng::Color32{0, 0, 0, 128}));
  // The index is y * width + x, here 2 * 2 + 1 = 5, the last of the six pixels.
  EXPECT_EQ(t.pixels()[2 * 2 + 1], t.pixel(1, 2));  // bottom row first
  // Writing a pixel leaves the version alone and apply raises it once, so many edits can count as
  // one change.
  EXPECT_EQ(t.version(), v);
  t.apply();
  EXPECT_EQ(t.version(), v + 1);
}

// Averages red, green and blue on the 0 to 255 scale and ignores alpha. The texture needs at least
// one pixel, or the result is NaN.
double meanBrightness(const eng::Texture& t) {
  double sum = 0;
  for (const auto& p : t.pixels()) sum += (p.r + p.g + p.b) / 3.0;
  return sum / static_cast<double>(t.pixels().size());
}

TEST(Textures, ProceduralLooksAreStableTileableAndDistinct) {
  // Two separate calls must agree pixel for pixel, so the pattern may not depend on a changing
  // seed.
  EXPECT_EQ(eng::textures::asphalt()->pixels(), eng::textures::asphalt()->pixels());
  EXPECT_NE(eng::textures::facade(0)->pixels(), eng::textures::facade(1)->pixels());
  // Column 64 must equal column 0 for tiles 64 wide to meet without a seam. Steps of 7 test ten
  // rows, including the first and the last, 63.
  for (int y = 0; y < 64; y += 7) {
    EXPECT_FLOAT_EQ(eng::textures::tileNoise(64, y, 64, 8, 3), eng::textures::tileNoise(0, y, 64, 8, 3));
  }
  const double asphalt = meanBrightness(*eng::textures::asphalt());
  EXPECT_LT(asphalt, 80);
  EXPECT_GT(meanBrightness(*eng::textures::snowyAsphalt()), asphalt + 30);
  EXPECT_GT(meanBrightness(*eng::textures::snow()), 200);
  const auto grass = eng::textures::grass();
  // Counts the pixels whose green is strictly the largest channel; the check below demands that of
  // the whole texture.
  const auto g = std::accumulate(grass->pixels().begin(), grass->pixels().end(), 0L, [](long s, const eng::Color32& p) {
    return s + (p.g > p.r && p.g > p.b ? 1 : 0);
  });
  EXPECT_EQ(g, static_cast<long>(grass->pixels().size()));
}

TEST(RenderAssetsTest, BuiltinsByNameAndReplacement) {
  eng::Engine engine;
  eng::installRenderServices(engine);
  auto& assets = engine.service<eng::RenderAssets>();
  for (const char* name : {eng::builtin::kAsphalt, eng::builtin::kSnowyAsphalt, eng::builtin::kGrass,
                           eng::builtin::kSnow, eng::builtin::kBlack, eng::builtin::kDisc, eng::builtin::kArrow}) {
    ASSERT_NE(assets.texture(name), nullptr) << name;
  }
  EXPECT_NE(assets.texture(eng::builtin::facadeName(eng::builtin::kFacadeCount - 1)), nullptr);
  EXPECT_EQ(assets.texture(eng::builtin::kBlack)->pixel(0, 0), (eng::Color32{0, 0, 0, 255}));
  for (const char* name : {eng::builtin::kBox, eng::builtin::kPlane, eng::builtin::kCylinder, eng::builtin::kCapsule}) {
    EXPECT_NE(assets.mesh(name), nullptr) << name;
  }
  // An unknown name yields null instead of an error, so callers have to check the result.
  EXPECT_EQ(assets.texture("missing"), nullptr);
  // The texture carries the name of a built-in, and adding it makes that name lead to the new
  // texture from then on.
  auto mine = assets.addTexture(eng::textures::solid({1, 2, 3, 4}, 1, eng::builtin::kBlack));
  EXPECT_EQ(assets.texture(eng::builtin::kBlack), mine);
  EXPECT_EQ(engine.service<eng::RenderSettings>().skybox, nullptr);
}

}  // namespace
