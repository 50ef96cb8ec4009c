#include "shell/desktop_app.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "platform/app/application.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "shell/audio_device.h"
#include "shell/gl_api.h"
#include "shell/input_mapper.h"
#include "shell/scene_renderer.h"
#include "shell/screenshot.h"
#include "shell/ui_painter.h"

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// F3: frames per second and the last frame times.
class FrameStats {
 public:
  void add(float ms) {
    times_[next_] = ms;
    next_ = (next_ + 1) % times_.size();
    count_ = std::min(count_ + 1, times_.size());
  }
  void draw() const {
    if (count_ == 0) return;
    float sum = 0.f;
    for (std::size_t i = 0; i < count_; ++i) sum += times_[i];
    const float mean = sum / static_cast<float>(count_);
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("Frame time", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav);
    ImGui::SetWindowFontScale(0.45f);
    ImGui::Text("%.0f fps  %.2f ms", mean > 0.f ? 1000.f / mean : 0.f, mean);
    ImGui::PlotLines("##frames", times_.data(), static_cast<int>(times_.size()), static_cast<int>(next_), nullptr, 0.f,
                     40.f, ImVec2(240, 60));
    ImGui::End();
  }

 private:
  std::array<float, 120> times_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

std::string timestampedScreenshotName() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  char name[64];
  std::strftime(name, sizeof name, "citybus-%Y%m%d-%H%M%S.png", std::localtime(&t));
  return name;
}

}  // namespace

int runDesktop(eng::Engine& engine, const DesktopOptions& options) {
  eng::Log& log = engine.log();
  Window window;
  std::string error;
  if (!window.open(options.window, error)) {
    log.error(error);
    return 1;
  }
  Gl gl;
  const char* missing = nullptr;
  if (!gl.load(&missing)) {
    log.error(std::string("the OpenGL driver lacks ") + missing);
    return 1;
  }
  log.info(std::string("OpenGL: ") + reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)) + ", " +
           reinterpret_cast<const char*>(gl.GetString(GL_VERSION)));
  SceneRenderer renderer(gl);
  if (!renderer.init(false, error)) {
    log.error(error);
    return 1;
  }
  UiPainter painter;
  if (!painter.init(window.sdl(), window.context(), options.fontPath, error)) {
    log.error(error);
    return 1;
  }

  AudioDevice audio;
  if (auto* sound = engine.findService<eng::AudioSystem>()) {
    eng::Mixer& mixer = sound->mixer();
    if (audio.open([&mixer](float* out, int frames) { mixer.render(out, frames); }, error)) {
      sound->setDeviceAttached(true);
      log.info("Sound through the '" + audio.driver() + "' audio driver");
    } else {
      log.warning(error + "; the game runs silently");
    }
  }

  InputMapper inputs(engine);
  auto& app = engine.service<eng::Application>();
  FrameStats stats;
  bool showStats = false;
  int swapInterval = -2;
  int frame = 0;
  auto last = Clock::now();
  auto nextFrame = last;

  for (;;) {
    int width = 0, height = 0;
    window.drawableSize(width, height);
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window.sdl(), &winW, &winH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) app.quit();
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) showStats = !showStats;
      painter.handleEvent(&e);
      inputs.handle(e, winW, winH);
    }
    inputs.endOfEvents();
    if (app.quitRequested()) break;
    if (auto* screen = engine.findService<eng::Screen>()) {
      screen->width = width;
      screen->height = height;
    }
    if (app.vSyncCount() != swapInterval) {
      swapInterval = app.vSyncCount();
      if (!window.setSwapInterval(std::clamp(swapInterval, 0, 1))) log.info("Vertical sync setting not supported here");
    }

    const auto now = Clock::now();
    const double realSeconds = std::chrono::duration<double>(now - last).count();
    last = now;
    if (options.beforeFrame) options.beforeFrame(engine);
    engine.tick(options.frames ? 1.0 / 60.0 : realSeconds);

    renderer.render(engine.scene(), width, height);
    painter.newFrame();
    painter.paint(engine, renderer, width, height);
    if (showStats) stats.draw();
    painter.render();

    ++frame;
    auto* input = engine.findService<eng::Input>();
    const bool shotKey = input && input->getKeyDown(eng::Key::F12);
    const bool lastFrame = options.frames && frame >= *options.frames;
    if (shotKey || (lastFrame && !options.screenshotFile.empty())) {
      const std::string file = lastFrame && !options.screenshotFile.empty() ? options.screenshotFile : timestampedScreenshotName();
      if (writePng(readFramebuffer(gl, width, height), file)) {
        log.info("Screenshot written to " + file);
      } else {
        log.error("Cannot write the screenshot " + file);
      }
    }
    window.swap();
    stats.add(static_cast<float>(std::chrono::duration<double, std::milli>(Clock::now() - now).count()));
    if (lastFrame) break;

    // Pace to the target frame rate unless measuring or the driver syncs for us.
    const int target = app.targetFrameRate();
    if (!options.uncapped && !options.frames && target > 0 && swapInterval == 0) {
      nextFrame += std::chrono::microseconds(1'000'000 / target);
      const auto t = Clock::now();
      if (nextFrame > t) {
        std::this_thread::sleep_until(nextFrame);
      } else if (t - nextFrame > std::chrono::milliseconds(100)) {
        nextFrame = t;  // far behind (a stall): start pacing afresh
      }
    }
  }
  return 0;
}

}  // namespace shell
