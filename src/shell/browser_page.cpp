#ifdef __EMSCRIPTEN__
#include "shell/browser_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>

#include <glm/glm.hpp>

#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_screen.h"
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
EM_JS(void, citybus_leave, (), { citybus.leave(); });
// The address's "scale" as a C string the caller frees, or null.
EM_JS(char*, citybus_scale_parameter, (), {
  var value = new URLSearchParams(window.location.search).get('scale');
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1, out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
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
EM_JS(void, citybus_frame_drawn, (const char* scene, double ms, double gameTime, int first, float scale), {
  var now = performance.now();
  if (first) citybus.firstFrame = now;
  citybus.frameCount++;
  var name = UTF8ToString(scene);
  if (!(name in citybus.sceneStarts)) citybus.sceneStarts[name] = now;
  citybus.frames.push([name, ms, gameTime, now, scale]);
  if (citybus.frames.length > 4000) citybus.frames.splice(0, 1000);
});
// The page's tests find the UI by name: citybus.uiRect(name) is the object's rectangle in the
// page's pixels (x, y from the top-left, width, height), uiText(name) its text, uiTurn(name) its
// turn in degrees; null while no active object has the name.
EM_JS(void, citybus_install_probes, (), {
  function withName(name, call) {
    var n = lengthBytesUTF8(name) + 1, text = _malloc(n), values = _malloc(16);
    stringToUTF8(name, text, n);
    var found = call(text, values);
    var result = found ? [0, 1, 2, 3].map(function (i) { return HEAPF32[(values >> 2) + i]; }) : null;
    _free(text);
    _free(values);
    return result;
  }
  citybus.uiRect = function (name) { return withName(name, _citybus_ui_rect); };
  citybus.uiTurn = function (name) { var r = withName(name, _citybus_ui_turn); return r ? r[0] : null; };
  citybus.uiText = function (name) {
    var n = lengthBytesUTF8(name) + 1, text = _malloc(n);
    stringToUTF8(name, text, n);
    var out = _citybus_ui_text(text);
    _free(text);
    return out ? UTF8ToString(out) : null;
  };
});
// clang-format on

// The one engine the page's probes look into (set once the window is open).
eng::Engine* probedEngine = nullptr;

eng::SceneObject* activeObjectNamed(const char* name) {
  if (!probedEngine || !name) return nullptr;
  for (const auto& o : probedEngine->scene().objects()) {
    if (o->alive() && o->name() == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int citybus_ui_rect(const char* name, float* out) {
  eng::SceneObject* o = activeObjectNamed(name);
  if (!o) return 0;
  const eng::Rect r = eng::rectOf(*o), canvas = eng::canvasRectOf(*probedEngine);
  const float w = static_cast<float>(citybus_page_width()), h = static_cast<float>(citybus_page_height());
  out[0] = r.x / canvas.width * w;
  out[1] = (1.f - (r.y + r.height) / canvas.height) * h;
  out[2] = r.width / canvas.width * w;
  out[3] = r.height / canvas.height * h;
  return 1;
}

EMSCRIPTEN_KEEPALIVE int citybus_ui_turn(const char* name, float* out) {
  eng::SceneObject* o = activeObjectNamed(name);
  const auto* rt = o ? o->getComponent<eng::RectTransform>() : nullptr;
  if (!rt) return 0;
  out[0] = rt->turn();
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* citybus_ui_text(const char* name) {
  static std::string text;  // read by the page before the next call
  eng::SceneObject* o = activeObjectNamed(name);
  eng::Text* t = o ? eng::firstTextInChildren(*o) : nullptr;
  if (!t) return nullptr;
  text = t->text();
  return text.c_str();
}
}

void BrowserPage::prepare() {
  citybus_runtime_deps();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keys go to the game only while the page has focus, and leave the browser's own keys alone.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

void BrowserPage::attach(eng::Engine& engine) {
  probedEngine = &engine;
  citybus_install_probes();
  if (char* scale = citybus_scale_parameter()) {
    if (auto* settings = engine.findService<eng::Settings>()) settings->set(eng::setting_keys::RenderScale, scale);
    std::free(scale);
  }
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

void BrowserPage::leave() { citybus_leave(); }

void BrowserPage::frameDrawn(const std::string& scene, double workMs, double gameTime, float sceneScale) {
  citybus_frame_drawn(scene.c_str(), workMs, gameTime, firstFrame_ ? 1 : 0, sceneScale);
  firstFrame_ = false;
}

}  // namespace shell
#endif
