#pragma once
// What the browser build adds to the window: the page's size and pixel ratio, the back gesture
// as the back key, tilt from the device's orientation, addresses opened in a new tab, and the
// figures the page's tests and benchmark read. Only the browser build has it.
#ifdef __EMSCRIPTEN__
#include <string>

struct SDL_Window;

namespace eng {
class Engine;
}

namespace shell {

class InputMapper;

class BrowserPage {
 public:
  /// Before the window opens: touches stay touches (no copies as mouse events).
  static void prepare();
  /// Once the window is open: addresses go to a new tab; the address's "scale" fixes the 3D
  /// scene's resolution scale.
  void attach(eng::Engine& engine);
  /// Keeps the window the size of the page, at the screen's pixel ratio, and hands the page's
  /// safe-area insets to the settings.
  void fitWindow(eng::Engine& engine, SDL_Window* window);
  /// After the frame's events: the back gesture and the device's tilt.
  void feedInput(eng::Engine& engine, InputMapper& inputs);
  /// The game has quit and draws no more: the page leaves fullscreen and goes back to the page
  /// before, or says the game has closed.
  void leave();
  /// After a frame is drawn: tells the page how long its work took, the game time and the share
  /// of the resolution the 3D scene drew at.
  void frameDrawn(const std::string& scene, double workMs, double gameTime, float sceneScale);

 private:
  int width_ = 0, height_ = 0;
  bool backHeld_ = false;
  bool firstFrame_ = true;
};

}  // namespace shell
#endif
