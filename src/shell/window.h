#pragma once
// The desktop window and its OpenGL context (3.3 core; falls back to nothing else).
#include <string>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace shell {

/// The browser build draws through WebGL 2 (OpenGL ES 3.0): shaders in GLSL ES 3.00.
#ifdef __EMSCRIPTEN__
inline constexpr bool kGles = true;
#else
inline constexpr bool kGles = false;
#endif

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  std::string title = "City Bus";
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window; on failure returns false and fills `error`.
  bool open(const WindowOptions& options, std::string& error);
  /// Drawable size in pixels.
  void drawableSize(int& width, int& height) const;
  /// 0 = no vertical sync, 1 = sync; returns false when the driver refuses.
  bool setSwapInterval(int interval);
  void swap();
  SDL_Window* sdl() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
};

}  // namespace shell
