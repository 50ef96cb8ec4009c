#include "shell/window.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace shell {

namespace {
// A variable that is set but empty counts as unset.
bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}
}  // namespace

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

WindowLimit windowLimit(int displayWidth, int displayHeight, int glMaxWidth, int glMaxHeight) {
  constexpr int kPictureWidth = 3840, kPictureHeight = 2160;
  return {std::min(glMaxWidth, std::max(displayWidth, kPictureWidth)),
          std::min(glMaxHeight, std::max(displayHeight, kPictureHeight))};
}

bool Window::open(const WindowOptions& options, std::string& error, std::string* note) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Without a display SDL would settle for its invisible offscreen driver: a window nobody sees
  // and a game that never ends. A driver asked for by name (tests, screenshots) is taken as meant.
  // (A page always has its canvas.)
  if (!kGles && !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    error = "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int width = options.width, height = options.height;
  // A page's canvas is sized by the page; a desktop window is held to the display first, and to
  // the OpenGL driver once its context says what that allows.
  const auto tooLarge = [&](const WindowLimit& limit) {
    return "a " + std::to_string(width) + "x" + std::to_string(height) +
           " window is larger than this display and its OpenGL driver allow (at most " + std::to_string(limit.width) +
           "x" + std::to_string(limit.height) + ")";
  };
  const bool limited = !kGles && !options.fullscreen;
  SDL_Rect display{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &display) != 0) display = {0, 0, 0, 0};
  if (limited) {
    const WindowLimit limit = windowLimit(display.w, display.h, INT_MAX, INT_MAX);
    if (width > limit.width || height > limit.height) {
      if (!options.fitToLimit) {
        error = tooLarge(limit);
        return false;
      }
      const std::string said = tooLarge(limit);
      width = std::min(width, limit.width);
      height = std::min(height, limit.height);
      if (note) *note = said + "; opened at " + std::to_string(width) + "x" + std::to_string(height);
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (limited) {
    // GL_MAX_VIEWPORT_DIMS: the default framebuffer is drawn no larger than this.
    constexpr unsigned kMaxViewportDims = 0x0D3A;
    int viewport[2] = {INT_MAX, INT_MAX};
    using GetIntegerv = void (*)(unsigned, int*);
    if (auto get = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"))) get(kMaxViewportDims, viewport);
    const WindowLimit limit = windowLimit(display.w, display.h, viewport[0], viewport[1]);
    if (width > limit.width || height > limit.height) {
      error = tooLarge(limit);
      return false;
    }
  }
  return true;
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

bool Window::setSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace shell
