#pragma once
// A per-frame "the object tagged X" that does not walk the scene each frame: the object found
// is held and looked up again only once it is destroyed, hidden or retagged.
#include <string>
#include <string_view>

#include "platform/scene/handle.h"
#include "platform/scene/scene.h"

namespace eng {

class HeldTag {
 public:
  explicit HeldTag(std::string_view tag) : tag_(tag) {}
  /// A copy looks its object up afresh (it may live in another scene or hierarchy).
  HeldTag(const HeldTag& other) : tag_(other.tag_) {}
  HeldTag& operator=(const HeldTag& other) {
    tag_ = other.tag_;
    held_.reset();
    return *this;
  }

  /// The active object with the tag: the one held while it stays active and tagged, else the
  /// first in creation order (Scene::findWithTag), or null.
  SceneObject* get(const Scene& scene) {
    SceneObject* o = held_.get();
    if (o && o->activeInHierarchy() && o->compareTag(tag_)) return o;
    o = scene.findWithTag(tag_);
    held_ = Handle<SceneObject>(o);
    return o;
  }

 private:
  std::string tag_;
  Handle<SceneObject> held_;
};

}  // namespace eng
