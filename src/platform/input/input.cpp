/*
 * Gathers device events as they arrive and turns them into one steady snapshot per frame. The
 * press, release, pointer and touch calls change only device_; beginFrame copies that state into
 * the per-frame fields and resets what was counted. Axis overrides bypass the snapshot and take
 * effect at once.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace eng {

namespace {
// Opposite keys held together cancel to 0.
float keyAxis(bool positive, bool negative) { return (positive ? 1.f : 0.f) - (negative ? 1.f : 0.f); }
}  // namespace

void Input::press(DeviceButton& b) {
  if (b.held) return;  // key repeat is not a new press
  b.held = true;
  ++b.presses;
}

void Input::release(DeviceButton& b) {
  // Without this check releaseAll would count a release for every key that was not down.
  if (!b.held) return;
  b.held = false;
  ++b.releases;
}

Input::Button Input::latch(DeviceButton& b) {
  // The counts keep short taps: a key pressed and released between two frames is not held, yet
  // both edges are reported. Only the counts are reset; held lasts until a release.
  Button out{b.held, b.presses > 0, b.releases > 0};
  b.presses = 0;
  b.releases = 0;
  return out;
}

void Input::pressKey(Key key) {
  press(device_.keys[index(key)]);
  // Stays off until a new touch begins; moving a finger already down does not turn it on again.
  device_.touchInUse = false;
}
void Input::releaseKey(Key key) { release(device_.keys[index(key)]); }
void Input::pressMouseButton(MouseButton b) { press(device_.mouse[mindex(b)]); }
void Input::releaseMouseButton(MouseButton b) { release(device_.mouse[mindex(b)]); }

void Input::setPointer(glm::vec2 position, bool down) {
  device_.pointerPosition = position;
  if (down) {
    press(device_.pointer);
  } else {
    release(device_.pointer);
  }
}

void Input::setAxis(std::string_view name, float value) {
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
  // An override wins over the built-in axes too and is returned without clamping. It is also the
  // only way another name reads anything but 0.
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
    // An ended touch no longer matches, so an id reused before the next frame gets an entry of its
    // own.
    if (t.id == id && !t.ended) {
      // Once set, this holds until beginFrame, even if the finger returns to where it was.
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

// Goes through release and the ended marks instead of wiping the state, so the next beginFrame
// still reports the releases and ended touches.
void Input::releaseAll() {
  for (auto& k : device_.keys) release(k);
  for (auto& b : device_.mouse) release(b);
  release(device_.pointer);
  for (auto& t : device_.touches) t.ended = true;
  overrides_.clear();
}

void Input::beginFrame(Engine&) {
  for (std::size_t i = 0; i < kKeys; ++i) keys_[i] = latch(device_.keys[i]);
  for (std::size_t i = 0; i < mouse_.size(); ++i) mouse_[i] = latch(device_.mouse[i]);
  pointer_.button = latch(device_.pointer);
  pointer_.position = device_.pointerPosition;
  mouseDelta_ = device_.mouseDelta;
  // Cleared once taken, so the same movement is not counted again next frame.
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
      // Marked only as Ended is being reported, so no touch is dropped before its end has been
      // seen.
      t.gone = true;
    } else {
      phase = t.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Movement before the first report is folded into Began, which already carries the latest
    // position.
    t.moved = false;
    touches_.push_back({t.id, t.position, phase});
  }
  std::erase_if(device_.touches, [](const DeviceTouch& t) { return t.gone; });
}

}  // namespace eng
