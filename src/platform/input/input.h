#pragma once
// Player input, latched once per frame.
//
// Devices (the desktop shell's SDL mapping, tests, the autopilot) all write to the same
// virtual device: pressKey, setAxis, setPointer, ... Those writes take effect at the next
// beginFrame, which fixes this frame's state: what is held, what went down or up since the
// last frame. Everything the game reads stays the same for the whole frame.
//
// Presses and releases of keys and buttons are queued in order. A press released before the
// frame that shows it reads as held for that one frame, and its release comes the frame after:
// a tap shorter than a frame is seen by everything that reads the key, held or pressed.
//
// Positions are reference pixels of the UI's canvas, as the UI reads taps: origin bottom-left,
// y up (see UiScreen).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine_system.h"

namespace eng {

/// The keys the game and its tools use. Escape is the back key (Android's back button maps here).
enum class Key : std::uint8_t {
  Escape,
  LeftShift,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  W,
  A,
  S,
  D,
  Space,
  Return,
  H,
  G,
  C,
  R,
  Z,
  X,
  F3,
  F12,
  Count
};

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  glm::vec2 position{0.f};  ///< reference pixels
  TouchPhase phase = TouchPhase::Began;
};

/// Axis names the game reads.
inline constexpr std::string_view kAxisMouseX = "Mouse X";
inline constexpr std::string_view kAxisMouseY = "Mouse Y";
inline constexpr std::string_view kAxisVertical = "Vertical";
inline constexpr std::string_view kAxisHorizontal = "Horizontal";

class Input final : public EngineSystem {
 public:
  /// "Mouse X"/"Mouse Y" per pixel of mouse travel in a frame.
  static constexpr float kMouseAxisPerPixel = 0.1f;

  // --- Reading: this frame's state --------------------------------------------------------
  /// Held down at the start of this frame.
  bool getKey(Key key) const { return keys_[index(key)].held; }
  /// Went down since the previous frame (a tap shorter than a frame reads held this frame too).
  bool getKeyDown(Key key) const { return keys_[index(key)].down; }
  /// Went up since the previous frame.
  bool getKeyUp(Key key) const { return keys_[index(key)].up; }
  /// The back key went down this frame.
  bool backPressed() const { return getKeyDown(Key::Escape); }

  /// "Mouse X"/"Mouse Y": mouse travel this frame (about -1..1 for ordinary moves, may exceed);
  /// "Vertical"/"Horizontal": -1..1 from W/S/arrows and A/D/arrows. A value set with setAxis
  /// replaces the device's until clearAxis. Unknown names read 0.
  float getAxis(std::string_view name) const;

  bool getMouseButton(MouseButton b) const { return mouse_[mindex(b)].held; }
  bool getMouseButtonDown(MouseButton b) const { return mouse_[mindex(b)].down; }
  bool getMouseButtonUp(MouseButton b) const { return mouse_[mindex(b)].up; }

  /// The primary pointer (mouse, or the first finger on a touch screen), reference pixels.
  glm::vec2 pointerPosition() const { return pointer_.position; }
  bool pointerHeld() const { return pointer_.button.held; }
  bool pointerPressed() const { return pointer_.button.down; }
  bool pointerReleased() const { return pointer_.button.up; }

  /// Every finger this frame; a finger lifted since the last frame shows once as Ended.
  const std::vector<Touch>& touches() const { return touches_; }

  /// A finger touched the screen since the last key press: the player plays by touch, so help
  /// names the on-screen controls rather than keys.
  bool touchInUse() const { return touchInUse_; }

  /// Device acceleration in g (a phone lying flat reads (0, 0, -1)); used for tilt steering.
  glm::vec3 acceleration() const { return tilt_; }

  // --- Virtual device: takes effect at the next frame -------------------------------------
  void pressKey(Key key);
  void releaseKey(Key key);
  /// Overrides an axis (gamepad stick, autopilot) until clearAxis.
  void setAxis(std::string_view name, float value);
  void clearAxis(std::string_view name);
  /// Adds mouse travel in window pixels, summed until the next frame.
  void moveMouse(glm::vec2 deltaPixels) { device_.mouseDelta += deltaPixels; }
  void pressMouseButton(MouseButton b);
  void releaseMouseButton(MouseButton b);
  /// Moves the primary pointer and sets whether it is down (reference pixels).
  void setPointer(glm::vec2 position, bool down);
  /// A finger touches or moves (reference pixels).
  void setTouch(int id, glm::vec2 position);
  /// A finger is lifted.
  void endTouch(int id);
  void setTilt(glm::vec3 acceleration) { device_.tilt = acceleration; }
  /// Lets go of every key, button, finger and axis override (focus lost, tests).
  void releaseAll();

  void beginFrame(Engine&) override;

 private:
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  /// A key, mouse button or the pointer, numbered for the queue.
  using Slot = std::uint8_t;
  struct ButtonEvent {
    Slot slot;
    bool down;
  };
  struct DeviceTouch {
    int id;
    glm::vec2 position;
    bool reported = false;  // shown to the game at least once (as Began)
    bool moved = false;
    bool ended = false;
    bool gone = false;  // its Ended has been shown
  };
  struct AxisOverride {
    std::string name;
    float value;
  };
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  static std::size_t mindex(MouseButton b) { return static_cast<std::size_t>(b); }
  static constexpr Slot kMouseSlot = static_cast<Slot>(kKeys);
  static constexpr Slot kPointerSlot = kMouseSlot + 3;
  static constexpr std::size_t kSlots = kPointerSlot + 1;
  void press(Slot slot);
  void release(Slot slot);
  /// Applies the queued presses and releases to this frame's buttons (see the header).
  void drainButtonEvents();
  Button& frameButton(Slot slot);
  const AxisOverride* findOverride(std::string_view name) const;

  struct Device {
    std::array<bool, kSlots> held{};  // as the device last reported, ahead of the queue
    std::vector<ButtonEvent> events;  // not yet shown to the game, oldest first
    glm::vec2 pointerPosition{0.f};
    glm::vec2 mouseDelta{0.f};
    glm::vec3 tilt{0.f, 0.f, -1.f};
    std::vector<DeviceTouch> touches;
    bool touchInUse = false;
  } device_;

  std::array<Button, kKeys> keys_{};
  std::array<Button, 3> mouse_{};
  struct {
    Button button;
    glm::vec2 position{0.f};
  } pointer_;
  glm::vec2 mouseDelta_{0.f};
  glm::vec3 tilt_{0.f, 0.f, -1.f};
  std::vector<Touch> touches_;
  bool touchInUse_ = false;
  std::vector<AxisOverride> overrides_;
};

}  // namespace eng
