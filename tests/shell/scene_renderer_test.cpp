// The scene renderer in the offscreen window: what it leaves out and what it lets go.
#include "shell/scene_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/model_mesh.h"
#include "content/scenes.h"
#include "platform/render/mesh_renderer.h"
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
