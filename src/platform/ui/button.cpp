/*
 * Keeps a button's listeners and runs them on a tap. click() walks a copy of the list in order,
 * calling a stored function directly or finding the named operation in the target's call table at
 * that moment. A missing target or an unknown name is logged and skipped, so the listeners after
 * it still run.
 */
#include "platform/ui/button.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace eng {

void Button::addListener(std::function<void()> fn) { listeners_.push_back({std::move(fn), {}, {}}); }

void Button::addListener(Handle<Component> target, std::string operation) {
  listeners_.push_back({{}, std::move(target), std::move(operation)});
}

const Button::Look& Button::currentLook() const {
  if (!interactable_) return disabled_;
  return isPressed() ? pressed_ : normal_;
}

Image* Button::image() const { return object().getComponent<Image>(); }

void Button::remapAfterClone(const CloneMap& map) {
  for (Listener& l : listeners_) {
    // Only operation listeners are remapped; a function listener keeps whatever it captured, even
    // in the clone.
    if (!l.fn) l.target = map.remap(l.target);
  }
}

void Button::click() {
  ++clicks_;
  // A listener may change this button's listeners (or destroy it); run what was there.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& l : listeners) {
    if (l.fn) {
      l.fn();
      continue;
    }
    Component* target = l.target.get();
    if (!target) {
      log().warning("Button '" + object().name() + "': the target of '" + l.operation + "' is gone");
      continue;
    }
    const CallTable& table = target->callTable();
    auto it = table.find(l.operation);
    if (it == table.end()) {
      log().error("Button '" + object().name() + "': '" + l.operation + "' is not an operation of its target; ignored");
      continue;
    }
    it->second(*target);
  }
}

}  // namespace eng
