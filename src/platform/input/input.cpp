/*
 * Turns device calls, which may come at any point, into one fixed picture per frame. press and
 * release update the device's held flags at once and queue an event for each real change;
 * beginFrame drains that queue into the frame's buttons and copies pointer, mouse, tilt and touch
 * state. Axis overrides bypass this: getAxis looks in overrides_ first, so a change there shows
 * immediately.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace eng {

namespace {
// Opposite directions held together cancel to 0.
float keyAxis(bool positive, bool negative) { return (positive ? 1.f : 0.f) - (negative ? 1.f : 0.f); }
}  // namespace

void Input::press(Slot slot) {
  if (device_.held[slot]) return;  // key repeat is not a new press
  device_.held[slot] = true;
  device_.events.push_back({slot, true});
}

void Input::release(Slot slot) {
  // Releasing what is not held queues nothing, so each slot's events alternate between down and
  // up.
  if (!device_.held[slot]) return;
  device_.held[slot] = false;
  device_.events.push_back({slot, false});
}

// With 20 keys, slots 0 to 19 are keys, 20 to 22 mouse buttons and 23 the pointer.
Input::Button& Input::frameButton(Slot slot) {
  if (slot < kMouseSlot) return keys_[slot];
  if (slot < kPointerSlot) return mouse_[slot - kMouseSlot];
  return pointer_.button;
}

void Input::drainButtonEvents() {
  for (Slot s = 0; s < kSlots; ++s) {
    Button& b = frameButton(s);
    // down and up last a single frame; held carries over.
    b.down = b.up = false;
  }
  // A release of a button pressed in this same frame waits for the next frame, and so does
  // everything queued after it for that button: each press is held for at least one frame.
  std::array<bool, kSlots> waiting{};
  // Take down, up, down queued before one frame. The first down shows now, and the other two wait
  // here in order. Next frame the up clears held, then the down sets it again, so that frame reads
  // up, down and held together.
  std::vector<ButtonEvent> later;
  for (const ButtonEvent& e : device_.events) {
    Button& b = frameButton(e.slot);
    if (waiting[e.slot]) {
      later.push_back(e);
    } else if (e.down) {
      if (!b.held) b.held = b.down = true;
    } else if (b.down) {
      waiting[e.slot] = true;
      later.push_back(e);
    } else if (b.held) {
      b.held = false;
      b.up = true;
    }
  }
  device_.events = std::move(later);
}

void Input::pressKey(Key key) {
  press(static_cast<Slot>(index(key)));
  // The latest kind of input wins: a key press clears the flag and a new finger in setTouch sets
  // it.
  device_.touchInUse = false;
}
void Input::releaseKey(Key key) { release(static_cast<Slot>(index(key))); }
void Input::pressMouseButton(MouseButton b) { press(static_cast<Slot>(kMouseSlot + mindex(b))); }
void Input::releaseMouseButton(MouseButton b) { release(static_cast<Slot>(kMouseSlot + mindex(b))); }

void Input::setPointer(glm::vec2 position, bool down) {
  device_.pointerPosition = position;
  if (down) {
    // Repeated calls with the same `down` only move the position, since press and release ignore a
    // state already reached.
    press(kPointerSlot);
  } else {
    release(kPointerSlot);
  }
}

void Input::setAxis(std::string_view name, float value) {
  // Replacing in place keeps one entry per name.
  for (auto& o : overrides_) {
    if (o.name == name) {
      o.value = value;
      return;
    }
  }
  overrides_.push_back({std::string(name), value});
}

void Input::clearAxis(std::string_view name) {
  std::erase_if(overrides_, [&](const AxisOverride& o) { return o.name == name; });
}

const Input::AxisOverride* Input::findOverride(std::string_view name) const {
  for (const auto& o : overrides_) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

float Input::getAxis(std::string_view name) const {
  // An override is looked up before the known names, so it also works for a name not listed below.
  if (const AxisOverride* o = findOverride(name)) return o->value;
  if (name == kAxisMouseX) return mouseDelta_.x * kMouseAxisPerPixel;
  // Window y grows downwards; moving the mouse up reads positive.
  if (name == kAxisMouseY) return -mouseDelta_.y * kMouseAxisPerPixel;
  if (name == kAxisVertical) {
    return keyAxis(getKey(Key::W) || getKey(Key::UpArrow), getKey(Key::S) || getKey(Key::DownArrow));
  }
  if (name == kAxisHorizontal) {
    return keyAxis(getKey(Key::D) || getKey(Key::RightArrow), getKey(Key::A) || getKey(Key::LeftArrow));
  }
  return 0.f;
}

void Input::setTouch(int id, glm::vec2 position) {
  for (auto& t : device_.touches) {
    // An ended touch may still be waiting to be shown, so a finger that reuses its id starts a new
    // entry.
    if (t.id == id && !t.ended) {
      t.moved = t.moved || t.position != position;
      t.position = position;
      return;
    }
  }
  device_.touches.push_back({id, position});
  device_.touchInUse = true;
}

void Input::endTouch(int id) {
  for (auto& t : device_.touches) {
    if (t.id == id) t.ended = true;
  }
}

void Input::releaseAll() {
  // These releases go through the queue and show as up in a later frame, while the overrides below
  // vanish at once.
  for (Slot s = 0; s < kSlots; ++s) release(s);
  for (auto& t : device_.touches) t.ended = true;
  overrides_.clear();
}

void Input::beginFrame(Engine&) {
  drainButtonEvents();
  pointer_.position = device_.pointerPosition;
  mouseDelta_ = device_.mouseDelta;
  // Travel is summed between frames, so it must restart from zero once latched.
  device_.mouseDelta = glm::vec2(0.f);
  tilt_ = device_.tilt;
  touchInUse_ = device_.touchInUse;

  touches_.clear();
  for (auto& t : device_.touches) {
    TouchPhase phase;
    if (!t.reported) {
      phase = TouchPhase::Began;  // a tap shorter than a frame still begins, and ends next frame
      t.reported = true;
    } else if (t.ended) {
      phase = TouchPhase::Ended;
      t.gone = true;
    } else {
      phase = t.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Cleared on the Began frame too: movement before a finger is first shown appears in its
    // position, not as a later Moved.
    t.moved = false;
    touches_.push_back({t.id, t.position, phase});
  }
  // Removal waits until after the loop, when Ended has been copied to touches_.
  std::erase_if(device_.touches, [](const DeviceTouch& t) { return t.gone; });
}

}  // namespace eng
