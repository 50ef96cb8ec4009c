#include "shell/desktop_app.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/app/frame_stats.h"
#include "platform/audio/audio_system.h"
#include "platform/files/output_file.h"
#include "platform/input/input.h"
#include "platform/render/render_assets.h"
#include "platform/render/resolution_scale.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/storage/save_store.h"
#include "platform/ui/ui_screen.h"
#include "shell/audio_device.h"
#include "shell/browser_page.h"
#include "shell/gl_api.h"
#include "shell/input_mapper.h"
#include "shell/scaled_scene.h"
#include "shell/scene_renderer.h"
#include "shell/screenshot.h"
#include "shell/ui_painter.h"

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// F3: frames per second, the last frame times, and what the scene renderer sent and left out.
class FrameStats {
 public:
  void add(float ms) {
    times_[next_] = ms;
    next_ = (next_ + 1) % times_.size();
    count_ = std::min(count_ + 1, times_.size());
  }
  void draw(std::size_t drawCalls, std::size_t uiDrawCalls, std::size_t culled, std::size_t triangles,
            const OverdrawLayers* layers) const {
    if (count_ == 0) return;
    float sum = 0.f;
    for (std::size_t i = 0; i < count_; ++i) sum += times_[i];
    const float mean = sum / static_cast<float>(count_);
    // Left, under the steering panel: the top holds the countdown, the next-stop line and the
    // turn arrow, the right the map.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.015f, display.y * 0.4f), ImGuiCond_Always, ImVec2(0.f, 0.f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("Frame time", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav);
    ImGui::SetWindowFontScale(0.45f);
    ImGui::Text("%.0f fps  %.2f ms", mean > 0.f ? 1000.f / mean : 0.f, mean);
    ImGui::Text("%zu draws + %zu UI, %zu out of view", drawCalls, uiDrawCalls, culled);
    ImGui::Text("%zu k triangles", triangles / 1000);
    if (layers) ImGui::Text("%.2f layers a pixel: %.2f scene, %.2f UI", layers->scene + layers->ui, layers->scene, layers->ui);
    ImGui::PlotLines("##frames", times_.data(), static_cast<int>(times_.size()), static_cast<int>(next_), nullptr, 0.f,
                     40.f, ImVec2(240, 60));
    ImGui::End();
  }

 private:
  std::array<float, 120> times_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

// A standing notice (Application::notice) as a strip along the top for its first seconds (at
// the start of the run, or from when saving starts to fail): the person at the window does not
// read the log. Its words are as tall as the UI's body text.
constexpr double kNoticeSeconds = 20.0;
constexpr float kNoticeTextSize = 24.f;  // reference pixels
void drawNotice(const std::string& text, int width, float uiScale) {
  const float px = std::max(14.f, kNoticeTextSize * uiScale);
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), 0), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.9f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(150, 25, 20, 255));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(px * 0.6f, px * 0.3f));
  ImGui::Begin("Notice", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::SetWindowFontScale(px / ImGui::GetFont()->FontSize);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
}

std::string timestampedScreenshotName() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  char name[64];
  std::strftime(name, sizeof name, "citybus-%Y%m%d-%H%M%S.png", std::localtime(&t));
  return name;
}

}  // namespace

struct DesktopSession::Parts {
  Window window;
  Gl gl;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<ScaledScene> scaledScene;
  eng::ResolutionScale resolution;
  std::string resolutionSetting = "\x01";  // none read yet
  UiPainter painter;
  AudioDevice audio;
  std::unique_ptr<InputMapper> inputs;
  FrameStats stats;
  bool showStats = false;
  bool overdraw = false;
  OverdrawLayers layers;
  int swapInterval = -2;
  int frame = 0;
  GLsync inFlight = nullptr;  // the frame swapped last, until the driver has finished it
  double ranSeconds = 0.0;
  double noticeFrom = 0.0;  // when the notice was (last) put up
  bool storeKeeping = true;
  bool screenshotFailed = false;
  Clock::time_point last;
  Clock::time_point nextFrame;
  std::unique_ptr<eng::OutputFile> frameTimes;  // the CSV asked for, appearing whole at the end
#ifdef __EMSCRIPTEN__
  BrowserPage page;
#endif
};

DesktopSession::DesktopSession(eng::Engine& engine, DesktopOptions options)
    : engine_(engine), options_(std::move(options)) {}

DesktopSession::~DesktopSession() {
  // The audio thread pulls from the engine's mixer: stop it before anything else goes.
  if (parts_) parts_->audio.close();
  if (parts_ && parts_->inFlight) parts_->gl.DeleteSync(parts_->inFlight);
  if (auto* sound = engine_.findService<eng::AudioSystem>()) sound->setDeviceAttached(false);
}

bool DesktopSession::open() {
  eng::Log& log = engine_.log();
  parts_ = std::make_unique<Parts>();
  parts_->showStats = options_.frameStats;
  parts_->overdraw = options_.overdraw;
  Parts& p = *parts_;
  std::string error;
#ifdef __EMSCRIPTEN__
  BrowserPage::prepare();
#endif
  std::string note;
  if (!p.window.open(options_.window, error, &note)) {
    log.error(error);
    return false;
  }
  if (!note.empty()) log.warning(note);
  const char* missing = nullptr;
  if (!p.gl.load(&missing)) {
    log.error(std::string("the OpenGL driver lacks ") + missing);
    return false;
  }
  log.info(std::string("OpenGL: ") + reinterpret_cast<const char*>(p.gl.GetString(GL_RENDERER)) + ", " +
           reinterpret_cast<const char*>(p.gl.GetString(GL_VERSION)));
  p.renderer = std::make_unique<SceneRenderer>(p.gl);
  p.scaledScene = std::make_unique<ScaledScene>(p.gl);
  if (!p.renderer->init(kGles, error) || !p.scaledScene->init(kGles, error)) {
    log.error(error);
    return false;
  }
  if (!p.painter.init(p.window.sdl(), p.gl, options_.fontPath, error)) {
    log.error(error);
    return false;
  }
#ifndef __EMSCRIPTEN__
  openAudio();
#endif
  p.inputs = std::make_unique<InputMapper>(engine_);
  if (!options_.frameTimesFile.empty()) {
    p.frameTimes = std::make_unique<eng::OutputFile>(options_.frameTimesFile);
    if (!p.frameTimes->ok()) {
      log.error("Cannot write the frame times to " + options_.frameTimesFile + ": " + p.frameTimes->error());
      return false;
    }
  }
#ifdef __EMSCRIPTEN__
  p.page.attach(engine_);
#endif
  p.last = p.nextFrame = Clock::now();
  return true;
}

void DesktopSession::openAudio() {
  auto* sound = engine_.findService<eng::AudioSystem>();
  if (!sound) return;
  eng::Mixer& mixer = sound->mixer();
  std::string error;
  if (parts_->audio.open([&mixer](float* out, int frames) { mixer.render(out, frames); }, error)) {
    sound->setDeviceAttached(true);
    engine_.log().info("Sound through the '" + parts_->audio.driver() + "' audio driver");
  } else {
    engine_.log().warning(error + "; the game runs silently");
  }
}

bool DesktopSession::frame() {
  Parts& p = *parts_;
  eng::Log& log = engine_.log();
  auto& app = engine_.service<eng::Application>();
  if (p.frame == 1) {
#ifdef __EMSCRIPTEN__
    // A page's audio context takes a tenth of a second to make, and stays silent until the first
    // tap anyway: the title card is shown first.
    openAudio();
#endif
    if (options_.afterFirstFrame) options_.afterFirstFrame(engine_);
  }
#ifdef __EMSCRIPTEN__
  p.page.fitWindow(engine_, p.window.sdl());
#endif
  int winW = 0, winH = 0;
  SDL_GetWindowSize(p.window.sdl(), &winW, &winH);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) app.quit();
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) p.showStats = !p.showStats;
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F4) p.overdraw = !p.overdraw;
    p.painter.handleEvent(&e);
    p.inputs->handle(e, winW, winH);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SDL_GetWindowSize(p.window.sdl(), &winW, &winH);
  }
#ifdef __EMSCRIPTEN__
  p.page.feedInput(engine_, *p.inputs);
#endif
  p.inputs->endOfEvents();
  if (app.quitRequested()) {
#ifdef __EMSCRIPTEN__
    p.page.leave();
#endif
    return false;
  }
  // Read after the events, so a resize lays the UI out (in the tick below) and draws this frame.
  int width = 0, height = 0;
  p.window.drawableSize(width, height);
  if (auto* screen = engine_.findService<eng::Screen>()) {
    screen->width = width;
    screen->height = height;
  }
  // The browser paces frames itself (one per display refresh).
  if (!kGles && app.vSyncCount() != p.swapInterval) {
    p.swapInterval = app.vSyncCount();
    if (!p.window.setSwapInterval(std::clamp(p.swapInterval, 0, 1))) log.info("Vertical sync setting not supported here");
  }

  const auto now = Clock::now();
  const double realSeconds = std::chrono::duration<double>(now - p.last).count();
  p.last = now;
  const std::string sceneName = engine_.scene().name();
  if (options_.beforeFrame) options_.beforeFrame(engine_);
  // A fixed frame count (screenshots, tests) runs at a fixed frame time, so it is reproducible.
  const double frameSeconds = options_.frames ? 1.0 / 60.0 : std::min(realSeconds, 1.0 / 3.0);
  const auto ticked = Clock::now();
  engine_.tick(frameSeconds);
  p.ranSeconds += frameSeconds;

  const auto drawn = Clock::now();
  if (auto* assets = engine_.findService<eng::RenderAssets>()) p.renderer->uploadAhead(*assets);
  p.renderer->setCountingLayers(p.overdraw);
  p.painter.setCountingLayers(p.overdraw);
  renderScene(width, height, realSeconds);
  const auto painted = Clock::now();
  p.painter.newFrame();
  p.painter.paint(engine_, *p.renderer, width, height);
  if (p.showStats) {
    p.stats.draw(p.renderer->drawCallsLastFrame(), p.painter.drawCallsLastFrame(), p.renderer->culledLastFrame(),
                 p.renderer->trianglesLastFrame(), p.overdraw ? &p.layers : nullptr);
  }
  // Saving that starts to fail mid-run (a browser refusing writes) brings the notice back.
  const bool keeping = engine_.store().keepingProgress();
  if (!keeping && p.storeKeeping) {
    app.setNotice(eng::kProgressNotKept);
    p.noticeFrom = p.ranSeconds;
    log.warning(std::string("Saving failed: ") + eng::kProgressNotKept);
  }
  p.storeKeeping = keeping;
  if (!app.notice().empty() && p.ranSeconds - p.noticeFrom < kNoticeSeconds) {
    const auto* ui = engine_.findService<eng::UiScreen>();
    drawNotice(app.notice(), width, ui ? ui->scale().scale : 1.f);
  }
  p.painter.render();
  if (p.overdraw) {
    // A read back stalls the frame: fine for a view that measures, not for play.
    p.layers = countLayers(readFramebuffer(p.gl, width, height));
    constexpr int kLogEveryFrames = 120;
    if (p.frame % kLogEveryFrames == 0) {
      char line[96];
      std::snprintf(line, sizeof line, "Overdraw in '%s': %.2f layers a pixel (%.2f scene, %.2f UI)", sceneName.c_str(),
                    p.layers.scene + p.layers.ui, p.layers.scene, p.layers.ui);
      log.info(line);
    }
  }
  const auto presented = Clock::now();

  ++p.frame;
  auto* input = engine_.findService<eng::Input>();
  const bool shotKey = input && input->getKeyDown(eng::Key::F12);
  const bool lastFrame = (options_.frames && p.frame >= *options_.frames) ||
                         (options_.seconds && p.ranSeconds >= *options_.seconds - 1e-9);
  if (shotKey || (lastFrame && !options_.screenshotFile.empty())) {
    const bool asked = lastFrame && !options_.screenshotFile.empty();
    const std::string file = asked ? options_.screenshotFile : timestampedScreenshotName();
    std::string error;
    if (writePng(readFramebuffer(p.gl, width, height), file, error)) {
      log.info("Screenshot written to " + file);
    } else {
      log.error("Cannot write the screenshot " + file + ": " + error);
      if (asked) p.screenshotFailed = true;
    }
  }
  present();
  const double workMs = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
  p.stats.add(static_cast<float>(workMs));
  if (options_.frameTimes) options_.frameTimes->add(sceneName, workMs);
  const double gameTime = engine_.time().time();
  if (p.frameTimes) {
    // Then where the frame went: the hook before the tick (a self-driving player), the tick,
    // the scene's draw lists and GL calls, the UI, and the swap (waiting for the frame before).
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
      return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::ostringstream line;
    line << sceneName << ',' << workMs << ',' << gameTime << ',' << ms(now, ticked) << ',' << ms(ticked, drawn) << ','
         << ms(drawn, painted) << ',' << ms(painted, presented) << ',' << ms(presented, Clock::now()) << '\n';
    p.frameTimes->write(line.str());
  }
#ifdef __EMSCRIPTEN__
  p.page.frameDrawn(sceneName, workMs, gameTime, sceneScale());
#endif
  if (lastFrame) return false;

  // Pace to the target frame rate unless measuring or the driver syncs for us.
  const int target = app.targetFrameRate();
  if (!kGles && !options_.uncapped && !options_.frames && target > 0 && p.swapInterval == 0) {
    p.nextFrame += std::chrono::microseconds(1'000'000 / target);
    const auto t = Clock::now();
    if (p.nextFrame > t) {
      std::this_thread::sleep_until(p.nextFrame);
    } else if (t - p.nextFrame > std::chrono::milliseconds(100)) {
      p.nextFrame = t;  // far behind (a stall): start pacing afresh
    }
  }
  return true;
}

void DesktopSession::renderScene(int width, int height, double realSeconds) {
  Parts& p = *parts_;
  if (const auto* settings = engine_.findService<eng::Settings>()) {
    const std::string setting = settings->getString(eng::setting_keys::RenderScale);
    if (setting != p.resolutionSetting) {
      p.resolutionSetting = setting;
      if (!p.resolution.configure(setting)) {
        engine_.log().warning("Setting '" + std::string(eng::setting_keys::RenderScale) + "' must be \"auto\" or a number from 0.5 to 1, not \"" +
                              setting + "\"; picking the scale as it goes");
        p.resolution.fix(std::nullopt);
      }
    }
  }
  if (!measured()) p.resolution.addFrame(realSeconds * 1000.0);
  const float scale = sceneScale();
  if (scale >= 1.f) {
    p.renderer->render(engine_.scene(), width, height);
    return;
  }
  const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  p.renderer->render(engine_.scene(), w, h, p.scaledScene->target(w, h));
  p.scaledScene->present(width, height);
}

bool DesktopSession::measured() const { return options_.frames || options_.uncapped; }

float DesktopSession::sceneScale() const {
  if (!parts_) return 1.f;
  return measured() && parts_->resolution.automatic() ? 1.f : parts_->resolution.scale();
}

void DesktopSession::present() {
  Parts& p = *parts_;
  p.window.swap();
#ifndef __EMSCRIPTEN__
  // The driver queues swapped frames without bound (a software renderer's queue held most of a
  // gigabyte): wait until the frame before this one is done, so at most one is still in flight.
  // A page needs none of it: the browser paces its frames, and WebGL allows no blocking wait.
  GLsync done = p.gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (p.inFlight) {
    p.gl.ClientWaitSync(p.inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    p.gl.DeleteSync(p.inFlight);
  }
  p.inFlight = done;
#endif
}

void DesktopSession::waitForFrame() {
  Parts& p = *parts_;
  if (!p.inFlight) return;
#ifndef __EMSCRIPTEN__
  p.gl.ClientWaitSync(p.inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
  p.gl.DeleteSync(p.inFlight);
#endif
  p.inFlight = nullptr;
}

void DesktopSession::clearAndSwap() {
  Parts& p = *parts_;
  int width = 0, height = 0;
  p.window.drawableSize(width, height);
  p.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  p.gl.Viewport(0, 0, width, height);
  p.gl.ClearColor(0.f, 0.f, 0.f, 1.f);
  p.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  present();
}

void DesktopSession::showOverdraw(bool on) {
  if (parts_) parts_->overdraw = on;
}

OverdrawLayers DesktopSession::overdrawLastFrame() const { return parts_ ? parts_->layers : OverdrawLayers{}; }

DesktopSession::DrawCounts DesktopSession::drawnLastFrame() const {
  if (!parts_ || !parts_->renderer) return {};
  return {parts_->renderer->drawCallsLastFrame(), parts_->renderer->trianglesLastFrame(),
          parts_->painter.drawCallsLastFrame()};
}

bool DesktopSession::screenshotWritten() const { return !parts_ || !parts_->screenshotFailed; }

bool DesktopSession::finishFiles() {
  if (!parts_ || !parts_->frameTimes) return true;
  auto& times = *parts_->frameTimes;
  if (times.commit()) return true;
  engine_.log().error("Cannot write the frame times to " + times.target().string() + ": " + times.error());
  return false;
}

int runDesktop(eng::Engine& engine, const DesktopOptions& options) {
#ifdef __EMSCRIPTEN__
  // The browser calls each frame after this has handed control back to it (and reused the
  // stack): the session lives in static storage, like the engine in main().
  static DesktopSession session(engine, options);
#else
  DesktopSession session(engine, options);
#endif
  if (!session.open()) return 1;
#ifdef __EMSCRIPTEN__
  emscripten_set_main_loop_arg(
      [](void* s) {
        if (!static_cast<DesktopSession*>(s)->frame()) emscripten_cancel_main_loop();
      },
      &session, 0, true);
  return 0;  // not reached: the browser runs the frames from here on
#else
  while (session.frame()) {
  }
  const bool filesWritten = session.finishFiles();
  return session.screenshotWritten() && filesWritten ? 0 : 1;
#endif
}

}  // namespace shell
