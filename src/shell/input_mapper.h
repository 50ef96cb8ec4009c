#pragma once
// Turns SDL events into the engine's virtual input device and UI taps.
#include <glm/glm.hpp>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {
class Engine;
}

namespace shell {

class InputMapper {
 public:
  explicit InputMapper(eng::Engine& engine) : engine_(engine) {}
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  /// `width` x `height`: the window's size in the event's coordinates.
  void handle(const SDL_Event& event, int width, int height);
  /// Keys standing in for tilt (Q/E), applied once per frame.
  void endOfEvents();

 private:
  void pointer(float x, float y, bool down, int width, int height, bool changed);
  /// A window point to the UI canvas's reference pixels.
  glm::vec2 toCanvas(float x, float y, int width, int height) const;
  eng::Engine& engine_;
  SDL_GameController* pad_ = nullptr;
  float tiltLeft_ = 0.f, tiltRight_ = 0.f;
  bool pointerDown_ = false;
};

}  // namespace shell
