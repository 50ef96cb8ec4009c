// The real window pipeline, drawn by Mesa's software renderer through SDL's offscreen driver:
// what the screenshot shows is what a player would see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bus/fade_camera.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_services.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/ui_system.h"
#include "platform/app/application.h"
#include "shell/desktop_app.h"
#include "shell/screenshot.h"

namespace {

// A sky-cleared camera looking at a red box, and a blue panel with a white label on the left.
void buildTestScene(eng::Scene& scene) {
  eng::Engine& engine = scene.engine();
  auto& camObj = scene.createObject("Camera");
  camObj.transform().setPosition({0, 2, -6});
  camObj.transform().lookAt({0, 0.5f, 0});
  auto& cam = camObj.addComponent<eng::Camera>();
  cam.setClearFlags(eng::ClearFlags::SolidColor);
  cam.setBackgroundColor({0.1f, 0.6f, 0.1f, 1.f});
  auto& box = scene.createObject("Box");
  auto material = std::make_shared<eng::Material>("red");
  material->setColor({0.9f, 0.1f, 0.1f, 1.f});
  box.addComponent<eng::MeshRenderer>(engine.service<eng::RenderAssets>().mesh(eng::builtin::kBox), material);
  box.transform().setLocalScale({2, 2, 2});
  auto& canvas = scene.createObject("Canvas");
  canvas.addComponent<eng::Canvas>();
  auto& panel = scene.createObject("Panel", &canvas);
  panel.addComponent<eng::RectTransform>(eng::RectLayout::box({0, 1}, {20, -20}, {300, 200}));
  panel.addComponent<eng::Panel>(eng::Color{0.1f, 0.2f, 0.9f, 1.f});
  auto& label = scene.createObject("Label", &panel);
  label.addComponent<eng::RectTransform>(eng::RectLayout::stretch(10));
  auto& text = label.addComponent<eng::Text>("HELLO", 64.f);
  text.setColor(eng::Color::white());
}

class DesktopScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // One file per test: ctest runs the tests of this fixture side by side.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    shot = std::filesystem::path(CITYBUS_BINARY_DIR) / ("screenshot-" + test + ".png");
    std::filesystem::remove(shot);
  }
  std::filesystem::path shot;
};

TEST_F(DesktopScreenshot, TestSceneShowsSkyBoxPanelAndLabel) {
  eng::Engine engine;
  engine.emplaceService<eng::Application>(engine.log());
  eng::installUiServices(engine);
  engine.registerScene("Test", buildTestScene);
  engine.loadScene("Test");
  shell::DesktopOptions options;
  options.frames = 3;
  options.screenshotFile = shot.string();
  ASSERT_EQ(shell::runDesktop(engine, options), 0);
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);
  const shell::Rgb background = image.at(1200, 650);
  EXPECT_GT(background.g, 100);
  EXPECT_LT(background.r, 60);
  const shell::Rgb box = image.at(640, 420);
  EXPECT_GT(box.r, 100);
  EXPECT_LT(box.g, 60);
  const shell::Rgb panel = image.at(40, 200);
  EXPECT_GT(panel.b, 150);
  EXPECT_LT(panel.r, 60);
  // Some of the label's pixels are white.
  int white = 0;
  for (int y = 40; y < 200; ++y) {
    for (int x = 40; x < 300; ++x) {
      const shell::Rgb p = image.at(x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  }
  EXPECT_GT(white, 100);
}

// The screen fade draws its veil over the whole window in every frame, clear or not; the UI
// painter leaves a clear one out, and must notice the moment it is no longer clear (and clear
// again).
TEST_F(DesktopScreenshot, TheFadeVeilDarkensTheWindowOnlyWhileItIsNotClear) {
  struct Case {
    const char* name;
    int fadeFrames;  // frames fading towards black, from the first
    int clearFrames;  // then frames fading back to clear
    int expectedGreen;  // in the screenshot after both
  };
  // 0.2 opacity per second at 60 frames a second: 150 frames reach 0.5.
  const int green = 153;  // the camera's clear, 0.6
  const Case cases[] = {
      {"never faded", 0, 0, green},
      {"half faded", 150, 0, green / 2},
      {"faded and back to clear", 150, 160, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Engine engine;
    engine.emplaceService<eng::Application>(engine.log());
    eng::installUiServices(engine);
    engine.registerScene("Fade", [](eng::Scene& scene) {
      auto& camObj = scene.createObject("Camera");
      auto& cam = camObj.addComponent<eng::Camera>();
      cam.setClearFlags(eng::ClearFlags::SolidColor);
      cam.setBackgroundColor({0.1f, 0.6f, 0.1f, 1.f});
      scene.createObject("Fade").addComponent<game::FadeCamera>();
    });
    engine.loadScene("Fade");
    int frame = 0;
    shell::DesktopOptions options;
    options.frames = 1 + c.fadeFrames + c.clearFrames;
    options.screenshotFile = shot.string();
    options.beforeFrame = [&](eng::Engine& e) {
      if (auto* fade = e.scene().findObjectOfType<game::FadeCamera>()) fade->IsFadeOn = frame > 0 && frame <= c.fadeFrames;
      ++frame;
    };
    ASSERT_EQ(shell::runDesktop(engine, options), 0);
    shell::Image image;
    ASSERT_TRUE(shell::readPng(shot.string(), image));
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{640, 360}, std::pair{1275, 715}}) {
      EXPECT_NEAR(image.at(x, y).g, c.expectedGreen, 3) << x << "," << y;
    }
  }
}

}  // namespace
