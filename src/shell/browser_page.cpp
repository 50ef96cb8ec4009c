#ifdef __EMSCRIPTEN__
#include "shell/browser_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <glm/glm.hpp>

#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "shell/input_mapper.h"

// From the page's runtime_deps.js: calling it links in the runtime helpers SDL's JavaScript needs.
extern "C" void citybus_runtime_deps();

namespace shell {

namespace {

// clang-format off
EM_JS(int, citybus_page_width, (), { return window.innerWidth; });
EM_JS(int, citybus_page_height, (), { return window.innerHeight; });
// The page's safe-area insets (notches, rounded corners) in the drawable's pixels: t, r, b, l.
EM_JS(void, citybus_read_safe_area, (float* out), {
  var insets = citybus.safeArea(), ratio = window.devicePixelRatio || 1;
  for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = (insets[i] || 0) * ratio;
});
EM_JS(int, citybus_take_back_presses, (), { return citybus.takeBackPresses(); });
EM_JS(int, citybus_read_tilt, (float* out), {
  var t = citybus.tilt();
  if (!t) return 0;
  HEAPF32[(out >> 2) + 0] = t[0];
  HEAPF32[(out >> 2) + 1] = t[1];
  HEAPF32[(out >> 2) + 2] = t[2];
  return 1;
});
EM_JS(int, citybus_open_tab, (const char* address), {
  // noopener: the store page or ad gets no handle on the game's tab.
  window.open(UTF8ToString(address), '_blank', 'noopener');
  return 1;
});
EM_JS(void, citybus_frame_drawn, (const char* scene, double ms, double gameTime, int first), {
  var now = performance.now();
  if (first) citybus.firstFrame = now;
  citybus.frameCount++;
  var name = UTF8ToString(scene);
  if (!(name in citybus.sceneStarts)) citybus.sceneStarts[name] = now;
  citybus.frames.push([name, ms, gameTime, now]);
  if (citybus.frames.length > 4000) citybus.frames.splice(0, 1000);
});
// clang-format on

}  // namespace

void BrowserPage::prepare() {
  citybus_runtime_deps();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keys go to the game only while the page has focus, and leave the browser's own keys alone.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

void BrowserPage::attach(eng::Engine& engine) {
  if (auto* app = engine.findService<eng::Application>()) {
    // The Application checked the address is http(s) before it reaches here.
    app->setUrlOpener([](const std::string& address) { return citybus_open_tab(address.c_str()) != 0; });
  }
}

void BrowserPage::fitWindow(eng::Engine& engine, SDL_Window* window) {
  const int w = citybus_page_width(), h = citybus_page_height();
  if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
  width_ = w;
  height_ = h;
  // With high-DPI allowed, SDL sizes the canvas's pixels by the device pixel ratio.
  SDL_SetWindowSize(window, w, h);
  // A turn of the phone moves the notch: the insets go to the settings the UI layout reads
  // (in drawable pixels).
  if (auto* settings = engine.findService<eng::Settings>()) {
    float insets[4];
    citybus_read_safe_area(insets);
    namespace k = eng::setting_keys;
    const std::string_view keys[4] = {k::SafeAreaTop, k::SafeAreaRight, k::SafeAreaBottom, k::SafeAreaLeft};
    for (int i = 0; i < 4; ++i) settings->set(keys[i], std::to_string(static_cast<int>(insets[i] + 0.5f)));
  }
}

void BrowserPage::feedInput(eng::Engine& engine, InputMapper& inputs) {
  auto* input = engine.findService<eng::Input>();
  if (!input) return;
  // A press shows as "went down" at the next frame; the release follows a frame later.
  if (backHeld_) {
    input->releaseKey(eng::Key::Escape);
    backHeld_ = false;
  } else if (citybus_take_back_presses() > 0) {
    input->pressKey(eng::Key::Escape);
    backHeld_ = true;
  }
  float tilt[3];
  if (citybus_read_tilt(tilt)) inputs.setSensorTilt({tilt[0], tilt[1], tilt[2]});
}

void BrowserPage::frameDrawn(const std::string& scene, double workMs, double gameTime) {
  citybus_frame_drawn(scene.c_str(), workMs, gameTime, firstFrame_ ? 1 : 0);
  firstFrame_ = false;
}

}  // namespace shell
#endif
