// Taps, sound and a real X display: the parts of the window that a person touches and hears.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/frame_stats.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_screen.h"
#include "scenes/scenes.h"
#include "shell/desktop_app.h"
#include "shell/screenshot.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
  fs::path p = fs::path(CITYBUS_BINARY_DIR) / "shell-tests" / name;
  fs::create_directories(p.parent_path());
  fs::remove(p);
  return p;
}

void useOffscreen(const char* audioDriver = "dummy") {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", audioDriver, 1);
}

TEST(DesktopInput, AClickOnAButtonsRectanglePressesThatButtonOnlyOnAnyWindowShape) {
  useOffscreen();
  for (const auto& [w, h] : {std::pair{1280, 720}, {2400, 1080}, {1024, 768}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    eng::Engine engine;
    content::installServices(engine);
    int corner = 0, other = 0;
    engine.registerScene("Buttons", [&](eng::Scene& s) {
      auto& canvas = eng::ui::canvas(s, "Canvas");
      eng::ui::button(canvas, "Corner", eng::RectLayout::box(eng::anchor::kBottomRight, {-24, 24}, {120, 120}), "Go",
                      [&] { ++corner; });
      eng::ui::button(canvas, "Other", eng::RectLayout::box(eng::anchor::kTopLeft, {24, -24}, {120, 120}), "No",
                      [&] { ++other; });
    });
    engine.loadScene("Buttons");
    shell::DesktopOptions options;
    options.window.width = w;
    options.window.height = h;
    options.frames = 6;
    int frame = 0;
    options.beforeFrame = [&](eng::Engine& e) {
      if (++frame != 3) return;
      // 84 reference px in from the bottom-right corner: the corner button's middle.
      const float scale = e.service<eng::UiScreen>().scale().scale;
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = static_cast<int>(std::lround(w - 84.f * scale));
        ev.button.y = static_cast<int>(std::lround(h - 84.f * scale));
        SDL_PushEvent(&ev);
      }
    };
    ASSERT_EQ(shell::runDesktop(engine, options), 0);
    EXPECT_EQ(corner, 1);
    EXPECT_EQ(other, 0);
  }
}

// A window resized while the game runs (a desktop window dragged wider, a phone turned): the
// next picture already has the corner button at the new corner. SDL's offscreen driver keeps its
// first surface size, so this one needs an X display: ctest runs it under xvfb-run.
TEST(DesktopResize, TheUiIsLaidOutForTheNewSizeInTheFrameAfterTheResize) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::Engine engine;
  content::installServices(engine);
  engine.registerScene("Corner", [&](eng::Scene& s) {
    auto& canvas = eng::ui::canvas(s, "Canvas");
    eng::ui::button(canvas, "Corner", eng::RectLayout::box(eng::anchor::kBottomRight, {-24, 24}, {120, 120}))
        .image()
        ->setColor({1.f, 0.f, 1.f, 1.f});
  });
  engine.loadScene("Corner");
  const fs::path shot = scratch("resized.png");
  shell::DesktopOptions options;
  options.frames = 4;
  options.screenshotFile = shot.string();
  int frame = 0;
  options.beforeFrame = [&](eng::Engine&) {
    if (++frame == 3) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 2400, 1080);
  };
  ASSERT_EQ(shell::runDesktop(engine, options), 0);
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  ASSERT_EQ(image.width, 2400);
  ASSERT_EQ(image.height, 1080);
  // 24 reference px at this window's scale, from the right and the bottom edge.
  const int gap = static_cast<int>(std::lround(24.f * engine.service<eng::UiScreen>().scale().scale));
  auto magenta = [&](int x, int y) {
    const shell::Rgb p = image.at(x, y);
    return p.r > 240 && p.g < 20 && p.b > 240;
  };
  const int w = image.width, h = image.height;
  EXPECT_TRUE(magenta(w - gap - 3, h - gap - 3));
  EXPECT_FALSE(magenta(w - gap + 2, h - gap - 3));
  EXPECT_FALSE(magenta(w - gap - 3, h - gap + 2));
}

TEST(DesktopFrameStats, EveryDrawnFrameIsCountedUnderItsScene) {
  useOffscreen();
  eng::Engine engine;
  content::installServices(engine);
  engine.registerScene("First", [](eng::Scene&) {});
  engine.registerScene("Second", [](eng::Scene&) {});
  engine.loadScene("First");
  eng::FrameStats stats;
  shell::DesktopOptions options;
  options.frames = 7;
  options.frameTimes = &stats;
  int frame = 0;
  // Swapped in at the start of the third frame, which still counts for the scene it began in.
  options.beforeFrame = [&](eng::Engine& e) {
    if (++frame == 3) e.loadScene("Second");
  };
  ASSERT_EQ(shell::runDesktop(engine, options), 0);
  const auto json = nlohmann::json::parse(stats.json());
  EXPECT_EQ(json["scenes"]["First"]["frames"], 3);
  EXPECT_EQ(json["scenes"]["Second"]["frames"], 4);
  EXPECT_GT(json["scenes"]["Second"]["median_ms"].get<double>(), 0.0);
}

TEST(DesktopSound, TheMixerReachesTheAudioDevice) {
  const fs::path wave = scratch("sound.raw");
  useOffscreen("disk");
  setenv("SDL_DISKAUDIOFILE", wave.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  {
    eng::Engine engine;
    content::installServices(engine);
    engine.registerScene("Horn", [](eng::Scene& s) {
      auto& source = s.createObject("Horn").addComponent<eng::AudioSource>();
      source.clip = s.engine().service<eng::AudioSystem>().clip(eng::BuiltinClip::Horn);
      source.loop = true;
      source.playOnAwake = true;
    });
    engine.loadScene("Horn");
    shell::DesktopOptions options;
    options.frames = 30;
    ASSERT_EQ(shell::runDesktop(engine, options), 0);
    // The window closed its device before returning: nothing pulls from the mixer any more.
    EXPECT_FALSE(engine.service<eng::AudioSystem>().deviceAttached());
  }
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(wave, std::ios::binary);
  std::vector<float> samples;
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  ASSERT_FALSE(samples.empty());
  float loudest = 0.f;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_GT(loudest, 0.05f);
}

// The game binary itself in a real (virtual) X window: the start-up scene's picture.
TEST(DesktopXvfb, StartupSceneScreenshotShowsTheTitleBand) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = scratch("startup-xvfb.png");
  const fs::path save = scratch("startup-xvfb.db");
  const std::string command = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + shot.parent_path().string() +
                              " XDG_STATE_HOME=" + shot.parent_path().string() +
                              " xvfb-run -a -s '-screen 0 1280x720x24' " CITYBUS_EXE " --quiet --frames 20 --screenshot " +
                              shot.string() + " --save-file " + save.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  ASSERT_EQ(image.width, 1280);
  const shell::Rgb band = image.at(100, 330);  // the yellow title band across the middle
  EXPECT_GT(band.r, 200);
  EXPECT_GT(band.g, 150);
  EXPECT_LT(band.b, 80);
  const shell::Rgb sky = image.at(100, 80);  // blue above it
  EXPECT_GT(sky.b, 150);
  EXPECT_LT(sky.r, 100);
}

// The menu scene in the same real window: 260 frames at 1/60 s pass the start-up scene's 3 s.
TEST(DesktopXvfb, MainMenuScreenshotIsNotBlank) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = scratch("menu-xvfb.png");
  const fs::path save = scratch("menu-xvfb.db");
  const std::string command = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + shot.parent_path().string() +
                              " XDG_STATE_HOME=" + shot.parent_path().string() +
                              " xvfb-run -a -s '-screen 0 1280x720x24' " CITYBUS_EXE " --quiet --frames 260 --screenshot " +
                              shot.string() + " --save-file " + save.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  shell::Image image;
  ASSERT_TRUE(shell::readPng(shot.string(), image));
  // Not one flat colour, and not the start-up card any more: many distinct colours.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 37) {
    colours.insert(static_cast<std::uint32_t>(image.rgba[i]) << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 200u);
}

}  // namespace
