/*
 * Opens an SDL window with an OpenGL context and owns both, along with the SDL subsystems behind
 * them. open() acquires subsystems, window and context in that order and stops at the first
 * failure, keeping what it has; the destructor releases in reverse order whatever was acquired.
 * The remaining methods are for use after a successful open().
 */
#include "shell/window.h"

#include <SDL.h>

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

bool Window::open(const WindowOptions& options, std::string& error) {
  // Keeps SDL from also reporting mouse input as touch events, which would deliver one click
  // twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Without a display SDL would settle for its invisible offscreen driver: a window nobody sees
  // and a game that never ends. A driver asked for by name (tests, screenshots) is taken as meant.
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    error = "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // The GL attributes have to be set before SDL_CreateWindow, which uses them to choose the
  // window's pixel format.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the drawable can have more pixels than the requested size: 1280 by 720
  // at a scale of 2 gives 2560 by 1440. Rendering sizes therefore come from drawableSize().
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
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
  return true;
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

bool Window::setSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace shell
