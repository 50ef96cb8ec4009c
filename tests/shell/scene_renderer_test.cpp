// The scene renderer in the offscreen window: what it leaves out and what it lets go.
#include "shell/scene_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "art/model_mesh.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/scenes.h"
#include "shell/screenshot.h"
#include "shell/window.h"

namespace {

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(window_.open({}, error)) << error;
    const char* missing = nullptr;
    ASSERT_TRUE(gl_.load(&missing)) << missing;
    renderer_ = std::make_unique<shell::SceneRenderer>(gl_);
    ASSERT_TRUE(renderer_->init(false, error)) << error;
    content::installServices(engine_);
  }
  // A camera at the origin looking down +Z, and one box of `size` metres `distance` ahead.
  void boxAhead(float size, float distance) {
    engine_.registerScene("Box", [size, distance](eng::Scene& scene) {
      auto& cam = scene.createObject("Camera");
      cam.transform().lookAt({0, 0, 1});
      cam.addComponent<eng::Camera>().setClipPlanes(0.3f, 5000.f);
      auto& box = scene.createObject("Box");
      box.transform().setPosition({0, 0, distance});
      box.transform().setLocalScale(glm::vec3(size));
      content::MeshBuilder mesh("box");
      mesh.box({0, 0, 0}, {1, 1, 1}, {0, 0});
      box.addComponent<eng::MeshRenderer>(mesh.finish(), std::make_shared<eng::Material>("grey"));
    });
    engine_.loadScene("Box");
  }
  void draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) renderer_->render(engine_.scene(), 1280, 720);
  }

  shell::Window window_;
  shell::Gl gl_;
  std::unique_ptr<shell::SceneRenderer> renderer_;
  eng::Engine engine_;
};

TEST_F(SceneRendererTest, LeavesOutOnlyWhatWouldBeASpeckOnScreen) {
  struct Case {
    const char* name;
    float size, distance;
    bool drawn;
  };
  // At 60 degrees of view on 720 rows a metre at 1 m covers about 620 pixels.
  const Case cases[] = {
      {"a car-sized box at 100 m", 2.f, 100.f, true},
      {"a car-sized box at 1 km still covers a few pixels", 2.f, 1000.f, true},
      {"a hand-sized box at 1 km is a speck", 0.1f, 1000.f, false},
      {"a hand-sized box at 10 m", 0.1f, 10.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxAhead(c.size, c.distance);
    draw();
    EXPECT_EQ(renderer_->drawCallsLastFrame(), c.drawn ? 1u : 0u);
    EXPECT_EQ(renderer_->culledLastFrame(), c.drawn ? 0u : 1u);
  }
}

// Still renderers' places are kept between frames: moving an object, or only its parent, must
// still move what is drawn; a stand-in is drawn beyond its distance, and an empty one hides it.
TEST_F(SceneRendererTest, FollowsMovedParentsAndDrawsStandInsFromAfar) {
  engine_.registerScene("Empty", [](eng::Scene&) {});
  engine_.loadScene("Empty");
  eng::Scene& scene = engine_.scene();
  auto& cam = scene.createObject("Camera");
  cam.transform().lookAt({0, 0, 1});
  cam.addComponent<eng::Camera>().setClipPlanes(0.3f, 5000.f);
  eng::SceneObject& group = scene.createObject("Group");
  eng::SceneObject& box = scene.createObject("Box", &group);
  box.transform().setLocalPosition({0, 0, 10});
  content::MeshBuilder mesh("box");
  mesh.box({0, 0, 0}, {1, 1, 1}, {0, 0});
  auto& r = box.addComponent<eng::MeshRenderer>(mesh.finish(), std::make_shared<eng::Material>("grey"));
  struct Step {
    const char* name;
    glm::vec3 groupAt;
    bool drawn;
  };
  const Step steps[] = {{"ahead", {0, 0, 0}, true}, {"the parent moved behind the eye", {0, 0, -30}, false},
                        {"and back", {0, 0, 0}, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    group.transform().setPosition(step.groupAt);
    draw();
    EXPECT_EQ(renderer_->drawCallsLastFrame(), step.drawn ? 1u : 0u);
  }
  content::MeshBuilder plain("plain");
  plain.box({0, 0, 0}, {1, 1, 1}, {0, 0}, content::kFaceTop);
  r.setFarMesh(plain.finish(), 5.f);
  draw();
  EXPECT_EQ(renderer_->drawCallsLastFrame(), 1u);
  EXPECT_EQ(renderer_->meshesOnGpu(), 2u) << "the stand-in is drawn 10 m away";
  r.setFarMesh(std::make_shared<eng::Mesh>("nothing"), 5.f);
  draw();
  EXPECT_EQ(renderer_->drawCallsLastFrame(), 0u) << "nothing of it shows from there";
  r.setFarMesh(std::make_shared<eng::Mesh>("nothing"), 50.f);
  draw();
  EXPECT_EQ(renderer_->drawCallsLastFrame(), 1u) << "nearer than the stand-in's distance";
}

// What the picture shows of the point at world X and Y `metres`, 10 m ahead of a camera at the
// origin looking down +Z (60 degrees of view on 720 rows: 62 pixels a metre there).
shell::Rgb seenAt(const shell::Gl& gl, glm::vec2 metres) {
  const shell::Image image = shell::readFramebuffer(gl, 1280, 720);
  const float perMetre = 360.f / std::tan(glm::radians(30.f)) / 10.f;
  return image.at(static_cast<int>(640.f + metres.x * perMetre), static_cast<int>(360.f - metres.y * perMetre));
}
bool red(shell::Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool green(shell::Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; }
bool black(shell::Rgb c) { return c.r < 20 && c.g < 20 && c.b < 20; }

// Copies of one mesh drawn together, copies drawn alone, and a mesh whose vertices change
// every frame (written over in place while its size stays, uploaded anew when it grows) all
// show where they stand, frame after frame.
TEST_F(SceneRendererTest, DrawsEveryCopyAndEveryChangeOfAMeshWhereItStands) {
  engine_.registerScene("Empty", [](eng::Scene&) {});
  engine_.loadScene("Empty");
  eng::Scene& scene = engine_.scene();
  auto& camObj = scene.createObject("Camera");
  camObj.transform().lookAt({0, 0, 1});
  auto& cam = camObj.addComponent<eng::Camera>();
  cam.setClipPlanes(0.3f, 100.f);
  cam.setClearFlags(eng::ClearFlags::SolidColor);
  cam.setBackgroundColor({0.f, 0.f, 0.f, 1.f});
  const auto material = [](const char* name, eng::Color colour) {
    auto m = std::make_shared<eng::Material>(name);
    m->setColor(colour);
    m->setShader(eng::ShaderKind::Unlit);
    return m;
  };
  const auto redPaint = material("red", {1.f, 0.f, 0.f, 1.f}), greenPaint = material("green", {0.f, 1.f, 0.f, 1.f});
  content::MeshBuilder box("box");
  box.box({0, 0, 0}, {1, 1, 1}, {0, 0});
  const eng::MeshPtr shared = box.finish();
  eng::MeshRenderer* pair[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto& o = scene.createObject("Green");
    o.transform().setPosition({-2.f, i == 0 ? 2.f : -2.f, 10.f});
    pair[i] = &o.addComponent<eng::MeshRenderer>(shared, greenPaint);
  }
  content::MeshBuilder moving("moving");
  moving.box({0, 0, 0}, {1, 1, 1}, {0, 0});
  const eng::MeshPtr changing = moving.finish();
  auto& alone = scene.createObject("Red");
  alone.transform().setPosition({2.f, 0.f, 10.f});
  alone.addComponent<eng::MeshRenderer>(changing, redPaint);

  draw();
  EXPECT_TRUE(green(seenAt(gl_, {-2, 2})));
  EXPECT_TRUE(green(seenAt(gl_, {-2, -2})));
  EXPECT_TRUE(red(seenAt(gl_, {2, 0})));

  // The same vertices moved up 2 m, twice over (two frames of a moving mesh).
  for (float up : {2.f, 4.f}) {
    SCOPED_TRACE(up);
    for (eng::Vertex& v : changing->vertices()) v.position.y += 2.f;
    changing->markChanged();
    draw();
    EXPECT_TRUE(black(seenAt(gl_, {2, up - 2.f}))) << "the old shape is gone";
    EXPECT_TRUE(red(seenAt(gl_, {2, up})));
  }
  // More vertices: the box where it is now, and a second one 4 m below it.
  const std::size_t first = changing->vertices().size();
  moving.box({0, 4.f, 0}, {1, 1, 1}, {0, 0});
  moving.box({0, 0, 0}, {1, 1, 1}, {0, 0});
  eng::MeshPtr grown = moving.finish();
  changing->vertices() = grown->vertices();
  changing->indices() = grown->indices();
  ASSERT_GT(changing->vertices().size(), first);
  changing->markChanged();
  draw();
  EXPECT_TRUE(red(seenAt(gl_, {2, 4})));
  EXPECT_TRUE(red(seenAt(gl_, {2, 0})));

  // One of the pair left alone, then both again: each drawn in its place.
  pair[1]->setEnabled(false);
  draw();
  EXPECT_TRUE(green(seenAt(gl_, {-2, 2})));
  EXPECT_TRUE(black(seenAt(gl_, {-2, -2})));
  pair[1]->setEnabled(true);
  draw();
  EXPECT_TRUE(green(seenAt(gl_, {-2, 2})));
  EXPECT_TRUE(green(seenAt(gl_, {-2, -2})));
  EXPECT_TRUE(red(seenAt(gl_, {2, 0})));
}

TEST_F(SceneRendererTest, LetsTheGpuCopyOfAReplacedScenesMeshGo) {
  boxAhead(2.f, 10.f);
  draw();
  EXPECT_EQ(renderer_->meshesOnGpu(), 1u);
  engine_.registerScene("Empty", [](eng::Scene&) {});
  engine_.loadScene("Empty");
  // Dead copies are swept every couple of seconds, not every frame.
  draw(150);
  EXPECT_EQ(renderer_->meshesOnGpu(), 0u);
}

}  // namespace
