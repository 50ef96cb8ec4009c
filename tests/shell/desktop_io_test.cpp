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

#include "content/scenes.h"
#include "platform/app/frame_stats.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_scale.h"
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

TEST(DesktopInput, AClickOnAButtonsRectanglePressesThatButtonOnly) {
  useOffscreen();
  eng::Engine engine;
  content::installServices(engine);
  int left = 0, right = 0;
  engine.registerScene("Buttons", [&](eng::Scene& s) {
    auto& canvas = eng::ui::canvas(s, "Canvas");
    eng::ui::button(canvas, "Left", eng::RectLayout::box({0.25f, 0.5f}, {0, 0}, {200, 100}), "Left", [&] { ++left; });
    eng::ui::button(canvas, "Right", eng::RectLayout::box({0.75f, 0.5f}, {0, 0}, {200, 100}), "Right", [&] { ++right; });
  });
  engine.loadScene("Buttons");
  shell::DesktopOptions options;
  options.frames = 6;
  int frame = 0;
  options.beforeFrame = [&](eng::Engine&) {
    if (++frame != 2) return;
    // A click in the middle of the left button, in window pixels (the window is 1280x720).
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = 320;
      e.button.y = 360;
      SDL_PushEvent(&e);
    }
  };
  ASSERT_EQ(shell::runDesktop(engine, options), 0);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 0);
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
  options.frameStats = &stats;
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
