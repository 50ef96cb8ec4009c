// The draw list of one camera, without any graphics API: what is left out, what shares a draw,
// which mesh stands in for a far one, and the order the draws go in.
#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"

namespace {

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.emplaceService<eng::Screen>();  // 1280 x 720
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
    // At the origin looking down +Z.
    auto& cam = engine.scene().createObject("Camera");
    cam.transform().lookAt({0, 0, 1});
    camera = &cam.addComponent<eng::Camera>();
    // The far plane at 5000 keeps the boxes placed 1 km off within range, so only their size can
    // drop them. It also comes back as the fog's end in the last test.
    camera->setClipPlanes(0.3f, 5000.f);
  }
  eng::MeshRenderer& place(const eng::MeshPtr& mesh, const eng::MaterialPtr& material, glm::vec3 at,
                           float size = 1.f) {
    auto& o = engine.scene().createObject("Thing");
    o.transform().setPosition(at);
    o.transform().setLocalScale(glm::vec3(size));
    return o.addComponent<eng::MeshRenderer>(mesh, material);
  }
  // Refills and returns the fixture's one list, so a reference kept from an earlier call shows the
  // newest build. Ending the frame each time lets one test build several frames in a row with the
  // same builder.
  const eng::CameraDrawList& build() {
    builder.build(engine.scene(), *camera, 1280, 720, list);
    builder.endFrame();
    return list;
  }
  // glm stores matrices by column, and column 3 of a model matrix is the translation, so this is
  // the object's world z.
  static float zOf(const glm::mat4& model) { return model[3].z; }

  eng::Engine engine;
  eng::Camera* camera = nullptr;
  eng::DrawListBuilder builder;
  eng::CameraDrawList list;
  eng::MeshPtr box = eng::meshes::box();
  eng::MaterialPtr grey = std::make_shared<eng::Material>("grey");
  eng::MaterialPtr red = std::make_shared<eng::Material>("red");
};

TEST_F(DrawListTest, SharedMeshAndMaterialGoInOneDrawNearestFirst) {
  // The three grey boxes share a draw whose nearest member is 10 m off, so it goes before red at
  // 15 m although its first member stands at 30 m. Sorting by the first member would put red
  // ahead.
  place(box, grey, {0, 0, 30});
  place(box, red, {0, 0, 15});
  place(box, grey, {0, 0, 10});
  place(box, grey, {0, 0, 20});
  const eng::MeshPtr other = eng::meshes::box();
  place(other, grey, {0, 0, 5});  // the same look, another mesh: a draw of its own
  const eng::CameraDrawList& l = build();
  ASSERT_EQ(l.opaque.size(), 3u);
  EXPECT_EQ(l.opaque[0].mesh->get(), other.get()) << "the nearest draw, at 5 m, first";
  EXPECT_EQ(l.opaque[1].material, grey.get());
  EXPECT_EQ(l.opaque[2].material, red.get());
  const eng::DrawItem& shared = l.opaque[1];
  ASSERT_EQ(shared.modelCount, 3u);
  // Its members in the scene's order, side by side.
  EXPECT_FLOAT_EQ(zOf(l.models[shared.firstModel]), 30.f);
  EXPECT_FLOAT_EQ(zOf(l.models[shared.firstModel + 1]), 10.f);
  EXPECT_FLOAT_EQ(zOf(l.models[shared.firstModel + 2]), 20.f);
  EXPECT_EQ(l.culled, 0u);
}

TEST_F(DrawListTest, LeavesOutWhatCannotBeSeenAndSortsBlendedOnesByPass) {
  auto glass = std::make_shared<eng::Material>("glass", eng::ShaderKind::Transparent);
  auto outline = std::make_shared<eng::Material>("outline", eng::ShaderKind::Overlay);
  auto skyMaterial = std::make_shared<eng::Material>("sky", eng::ShaderKind::Skybox);
  struct Case {
    const char* name;
    eng::MaterialPtr material;
    glm::vec3 at;
    float size;
    std::size_t opaque, transparent, overlays, culled;
  };
  // The two boxes 1 km off differ only in scale: 0.1 / 1000 = 0.0001 is too small to draw, 2 /
  // 1000 = 0.002 is not. The sky mesh adds to none of the counts, not even the culled one.
  const Case cases[] = {
      {"ahead", grey, {0, 0, 10}, 1.f, 1, 0, 0, 0},
      {"behind the eye", grey, {0, 0, -10}, 1.f, 0, 0, 0, 1},
      {"a hand-sized speck 1 km off", grey, {0, 0, 1000}, 0.1f, 0, 0, 0, 1},
      {"a car-sized box 1 km off still shows", grey, {0, 0, 1000}, 2.f, 1, 0, 0, 0},
      {"glass", glass, {0, 0, 10}, 1.f, 0, 1, 0, 0},
      {"an outline", outline, {0, 0, 10}, 1.f, 0, 0, 1, 0},
      {"a sky mesh is the sky's, not a draw", skyMaterial, {0, 0, 10}, 1.f, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::MeshRenderer& r = place(box, c.material, c.at, c.size);
    const eng::CameraDrawList& l = build();
    EXPECT_EQ(l.opaque.size(), c.opaque);
    EXPECT_EQ(l.transparent.size(), c.transparent);
    EXPECT_EQ(l.overlays.size(), c.overlays);
    EXPECT_EQ(l.culled, c.culled);
    // The scene lives on through the loop, so switching the renderer off also keeps this box out
    // of the next case's counts. The bare build below refreshes l, which refers to the same list.
    r.setEnabled(false);
    build();
    EXPECT_TRUE(l.opaque.empty() && l.transparent.empty() && l.overlays.empty()) << "a disabled renderer is not drawn";
  }
}

TEST_F(DrawListTest, FarStandInsFollowTheDistanceAndMovedParents) {
  auto& group = engine.scene().createObject("Group");
  auto& o = engine.scene().createObject("Tree", &group);
  o.transform().setLocalPosition({0, 0, 10});
  auto& r = o.addComponent<eng::MeshRenderer>(box, grey);
  auto crown = eng::meshes::box(glm::vec3(0.5f), "crown");
  r.setFarMesh(crown, 5.f);
  EXPECT_EQ(build().opaque.at(0).mesh->get(), crown.get()) << "10 m off, beyond the stand-in's 5 m";
  // Only the parent moves: 10 - 7 = 3 m, inside the 5 m limit, so the full mesh returns. A matrix
  // kept from the first build without regard to the parent would still give z 10.
  group.transform().setPosition({0, 0, -7});
  EXPECT_EQ(build().opaque.at(0).mesh->get(), box.get()) << "the parent brought it to 3 m";
  EXPECT_FLOAT_EQ(zOf(list.models.at(0)), 3.f);
  group.transform().setPosition({0, 0, 0});
  r.setFarMesh(std::make_shared<eng::Mesh>("nothing"), 5.f);
  EXPECT_TRUE(build().opaque.empty()) << "an empty stand-in shows nothing from afar";
  EXPECT_EQ(list.culled, 0u);
}

TEST_F(DrawListTest, TakesTheViewportClearSkyAndLightFromCameraAndSettings) {
  auto& settings = engine.emplaceService<eng::RenderSettings>();
  settings.skybox = std::make_shared<eng::Material>("sky", eng::ShaderKind::Skybox);
  settings.sunColor = {0.5f, 0.4f, 0.3f, 1.f};
  // Fractions of the 1280 x 720 target: x is 0.5 * 1280 = 640, y is 0.25 * 720 = 180, and the
  // halves give a size of 640 x 360.
  camera->setViewport({0.5f, 0.25f, 0.5f, 0.5f});
  const eng::CameraDrawList& l = build();
  EXPECT_EQ(l.viewport.x, 640);
  EXPECT_EQ(l.viewport.y, 180);
  EXPECT_EQ(l.viewport.width, 640);
  EXPECT_EQ(l.viewport.height, 360);
  EXPECT_EQ(l.sky, settings.skybox.get());
  EXPECT_TRUE(l.clearColour);
  EXPECT_FLOAT_EQ(l.lighting.sunColour.g, 0.4f);
  EXPECT_FLOAT_EQ(l.lighting.fogEnd, 5000.f);
  const eng::Color horizon = settings.skybox->sky().horizon;
  EXPECT_FLOAT_EQ(l.lighting.fogColour.b, horizon.b);
  // The settings still hold a skybox, so the null sky comes from the flag alone.
  camera->setClearFlags(eng::ClearFlags::DepthOnly);
  EXPECT_EQ(build().sky, nullptr);
  EXPECT_FALSE(list.clearColour);
}

}  // namespace
