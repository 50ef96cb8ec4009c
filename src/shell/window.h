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
  /// A size larger than the display's limit is cut down to it (set for sizes from the settings
  /// file); otherwise such a size is refused. Beyond the driver's limit it is always refused.
  bool fitToLimit = false;
};

/// The largest window the game opens: no larger than the OpenGL driver's viewport, nor than the
/// display, though always 3840x2160 where the driver allows it (pictures for the page and tests).
struct WindowLimit {
  int width = 0;
  int height = 0;
};
WindowLimit windowLimit(int displayWidth, int displayHeight, int glMaxWidth, int glMaxHeight);

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window within windowLimit(); on failure returns false and fills `error`.
  /// `note` receives a line for the log when the size was cut down.
  bool open(const WindowOptions& options, std::string& error, std::string* note = nullptr);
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
