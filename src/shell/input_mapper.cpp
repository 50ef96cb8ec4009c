/*
 * Translates SDL events into calls on the engine's input device and, for the pointer and fingers,
 * on its UI. Events are dealt with one by one as they come, while tilt keys, stick and triggers
 * are combined in endOfEvents, which belongs after a frame's events so that it sees their final
 * state. Both engine services are looked up at each use and may be absent.
 */
#include "shell/input_mapper.h"

#include <SDL.h>

#include <cmath>
#include <optional>

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_system.h"

namespace shell {

namespace {

// Scancodes name a key's physical position, so W, A, S and D stay together on any keyboard layout.
// AC_BACK is Android's back button. A key without a mapping gives nullopt, which the caller skips.
std::optional<eng::Key> keyFor(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return eng::Key::Escape;
    case SDL_SCANCODE_LSHIFT: return eng::Key::LeftShift;
    case SDL_SCANCODE_UP: return eng::Key::UpArrow;
    case SDL_SCANCODE_DOWN: return eng::Key::DownArrow;
    case SDL_SCANCODE_LEFT: return eng::Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return eng::Key::RightArrow;
    case SDL_SCANCODE_W: return eng::Key::W;
    case SDL_SCANCODE_A: return eng::Key::A;
    case SDL_SCANCODE_S: return eng::Key::S;
    case SDL_SCANCODE_D: return eng::Key::D;
    case SDL_SCANCODE_SPACE: return eng::Key::Space;
    case SDL_SCANCODE_RETURN: return eng::Key::Return;
    case SDL_SCANCODE_H: return eng::Key::H;
    case SDL_SCANCODE_G: return eng::Key::G;
    case SDL_SCANCODE_C: return eng::Key::C;
    case SDL_SCANCODE_R: return eng::Key::R;
    case SDL_SCANCODE_Z: return eng::Key::Z;
    case SDL_SCANCODE_X: return eng::Key::X;
    case SDL_SCANCODE_F3: return eng::Key::F3;
    case SDL_SCANCODE_F12: return eng::Key::F12;
    default: return std::nullopt;
  }
}

// Sticks rest a little off centre.
float deadZone(Sint16 raw) {
  // SDL's axis runs from -32768 to 32767, so the lowest reading divides to just under -1 and needs
  // the clamp. Values past the dead zone are not rescaled: 3000 gives 0.09 and becomes 0, while
  // 6000 stays 0.18.
  const float v = static_cast<float>(raw) / 32767.f;
  return std::abs(v) < 0.15f ? 0.f : std::clamp(v, -1.f, 1.f);
}

}  // namespace

InputMapper::~InputMapper() {
  if (pad_) SDL_GameControllerClose(pad_);
}

glm::vec2 InputMapper::toCanvas(float x, float y, int width, int height) const {
  // Events come in window points, which a high-density drawable may outnumber: go through the
  // window's fraction, which both share.
  const eng::Rect canvas = eng::canvasRectOf(engine_);
  // Window y grows downwards and canvas y upwards, hence the flip. In an 800x600 window with a
  // 1920x1080 canvas, (200, 150) has fractions 0.25 and 0.25 and lands at (480, 810). A zero size
  // gives fraction 0 instead of a division by zero.
  const float fx = width > 0 ? x / static_cast<float>(width) : 0.f, fy = height > 0 ? y / static_cast<float>(height) : 0.f;
  return {fx * canvas.width, (1.f - fy) * canvas.height};
}

void InputMapper::pointer(float x, float y, bool down, int width, int height, bool changed) {
  const glm::vec2 reference = toCanvas(x, y, width, height);
  auto* input = engine_.findService<eng::Input>();
  if (input) input->setPointer(reference, down);
  auto* ui = engine_.findService<eng::UiSystem>();
  if (!ui) return;
  // Motion with the button held must reach the UI as a move, not as a second press.
  if (!changed) {
    ui->pointerMove(reference);
  } else if (down) {
    ui->pointerDown(reference);
  } else {
    ui->pointerUp(reference);
  }
}

void InputMapper::handle(const SDL_Event& e, int width, int height) {
  auto* input = engine_.findService<eng::Input>();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system repeats key-down while a key is held; only the first one is a press.
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Q and E have no entry in keyFor: they are only remembered here, for endOfEvents to turn
      // into a tilt.
      if (e.key.keysym.scancode == SDL_SCANCODE_Q) tiltLeft_ = down ? 1.f : 0.f;
      if (e.key.keysym.scancode == SDL_SCANCODE_E) tiltRight_ = down ? 1.f : 0.f;
      if (auto key = keyFor(e.key.keysym.scancode); key && input) {
        down ? input->pressKey(*key) : input->releaseKey(*key);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (input) input->moveMouse({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
      pointer(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), pointerDown_, width, height, false);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const auto button = e.button.button == SDL_BUTTON_RIGHT    ? eng::MouseButton::Right
                          : e.button.button == SDL_BUTTON_MIDDLE ? eng::MouseButton::Middle
                                                                 : eng::MouseButton::Left;
      if (input) down ? input->pressMouseButton(button) : input->releaseMouseButton(button);
      if (button == eng::MouseButton::Left) {
        // Motion events pass this remembered state on, so a drag reaches the input device as held
        // down.
        pointerDown_ = down;
        pointer(static_cast<float>(e.button.x), static_cast<float>(e.button.y), down, width, height, true);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 of the window.
      const float x = e.tfinger.x * static_cast<float>(width), y = e.tfinger.y * static_cast<float>(height);
      const int id = static_cast<int>(e.tfinger.fingerId);
      const glm::vec2 reference = toCanvas(x, y, width, height);
      if (input) e.type == SDL_FINGERUP ? input->endTouch(id) : input->setTouch(id, reference);
      if (auto* ui = engine_.findService<eng::UiSystem>()) {
        // Finger ids are shifted by one, so finger 0 is pointer 1 to the UI. All three calls need
        // the same shift for a release to match its press.
        if (e.type == SDL_FINGERDOWN) ui->pointerDown(reference, id + 1);
        if (e.type == SDL_FINGERMOTION) ui->pointerMove(reference, id + 1);
        if (e.type == SDL_FINGERUP) ui->pointerUp(reference, id + 1);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, as the open call expects; in the removal event it is an
      // instance id, hence the comparison there. A failed open leaves pad_ null, so the next pad
      // added is tried.
      if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        // With the pad gone endOfEvents no longer touches the axes, so its last steering and drive
        // would stay set.
        if (input) {
          input->clearAxis(eng::kAxisHorizontal);
          input->clearAxis(eng::kAxisVertical);
        }
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!input) break;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      std::optional<eng::Key> key;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: key = eng::Key::Space; break;  // brake
        case SDL_CONTROLLER_BUTTON_B: key = eng::Key::Escape; break;
        case SDL_CONTROLLER_BUTTON_X: key = eng::Key::G; break;      // gear lever
        case SDL_CONTROLLER_BUTTON_Y: key = eng::Key::H; break;      // horn
        case SDL_CONTROLLER_BUTTON_START: key = eng::Key::Return; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = eng::Key::Z; break;   // left turn signal
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = eng::Key::X; break;  // right turn signal
        default: break;
      }
      if (key) down ? input->pressKey(*key) : input->releaseKey(*key);
      break;
    }
    case SDL_WINDOWEVENT:
      // Releases go elsewhere once focus is lost, so keys held at that moment would otherwise stay
      // pressed.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input) input->releaseAll();
      break;
    default:
      break;
  }
}

void InputMapper::endOfEvents() {
  auto* input = engine_.findService<eng::Input>();
  if (!input) return;
  // Q and E lean the "device" as a phone would be tilted; about 35 degrees each way.
  const float lean = (tiltRight_ - tiltLeft_) * 0.6f;
  if (sensorTilt_ && lean == 0.f) {
    input->setTilt(*sensorTilt_);
  } else {
    // A unit vector: one key gives x = 0.6 and z = -sqrt(1 - 0.36) = -0.8; neither, or both, gives
    // (0, 0, -1).
    input->setTilt({lean, 0.f, -std::sqrt(std::max(0.f, 1.f - lean * lean))});
  }
  if (pad_) {
    const float steer = deadZone(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    // Triggers run from 0 to 32767 and work against each other: throttle 0.8 with brake 0.3 drives
    // at 0.5.
    const float throttle = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.f;
    const float brake = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.f;
    // A resting pad leaves the keyboard in charge.
    const float drive = std::clamp(throttle - brake, -1.f, 1.f);
    steer != 0.f ? input->setAxis(eng::kAxisHorizontal, steer) : input->clearAxis(eng::kAxisHorizontal);
    std::abs(drive) > 0.05f ? input->setAxis(eng::kAxisVertical, drive) : input->clearAxis(eng::kAxisVertical);
  }
}

}  // namespace shell
