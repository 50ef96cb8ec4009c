#pragma once
// A button: taps on its rectangle (or on anything below it in the tree, such as its label)
// run its onClick listeners, in the order they were added. A listener is either a function or
// an operation of a component by name, looked up in that component's call table when the tap
// lands. Presses arrive only through UiSystem, from the pointer or pressButton().
#include <functional>
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/ui/ui_component.h"

namespace eng {

class Image;

class Button : public ComponentOf<Button, UiComponent> {
 public:
  Button() { role_ = Role::Button; }

  /// How the button looks in one state: a tint over its graphic's colour and, when not empty,
  /// a sprite shown instead of its image's own.
  struct Look {
    Color tint = Color::white();
    std::string sprite;
  };

  void addListener(std::function<void()> fn);
  /// Calls `operation` of `target` (a name in its callTable()).
  void addListener(Handle<Component> target, std::string operation);
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  /// A button that is not interactable catches taps but does nothing, and shows its
  /// disabled look.
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }

  const Look& normalLook() const { return normal_; }
  const Look& pressedLook() const { return pressed_; }
  const Look& disabledLook() const { return disabled_; }
  void setNormalLook(Look l) { normal_ = std::move(l); }
  void setPressedLook(Look l) { pressed_ = std::move(l); }
  void setDisabledLook(Look l) { disabled_ = std::move(l); }
  /// The look to draw now: disabled, pressed (held by a pointer that is over it) or normal.
  const Look& currentLook() const;

  /// Held down by a pointer that is still over it.
  bool isPressed() const { return holds_ > 0; }
  /// The image on the button's own object (whose sprite the game swaps), or null.
  Image* image() const;
  /// Taps that ran the listeners since the button was made.
  int clickCount() const { return clicks_; }

  void onDisable() override { holds_ = 0; }
  void remapAfterClone(const CloneMap& map) override;

 private:
  friend class UiSystem;
  struct Listener {
    std::function<void()> fn;
    Handle<Component> target;
    std::string operation;
  };
  void click();

  std::vector<Listener> listeners_;
  bool interactable_ = true;
  Look normal_;
  Look pressed_{{0.78f, 0.78f, 0.78f, 1.f}, {}};
  Look disabled_{{0.78f, 0.78f, 0.78f, 0.5f}, {}};
  int holds_ = 0;
  int clicks_ = 0;
};

}  // namespace eng
