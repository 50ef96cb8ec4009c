/*
 * Keeps an object's tag, active state and components in step with its scene. activeSelf_ is the
 * object's own switch, while activeInHierarchy_ caches whether it and all its ancestors are on.
 * setActive() first refreshes that cache for the whole subtree and only then delivers onEnable or
 * onDisable, so callbacks see the final state. enableCalled_ pairs the two callbacks, so neither
 * is repeated without the other in between.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/scene.h"

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // Unlisting looks under the current tag, so it must happen before tag_ changes.
  scene_->unlistTag(*this);
  tag_ = std::move(tag);
  scene_->listTag(*this);
}

void SceneObject::refreshActivity() {
  const Transform* parent = transform_.parent();
  const bool now = activeSelf_ && (!parent || parent->object().activeInHierarchy_);
  // A subtree that keeps its state keeps its children's too.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) scene_->mayStart();
  for (Transform* child : transform_.children()) child->object().refreshActivity();
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent this is false before and after, so the switch is stored but no
  // callback runs.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  refreshActivity();
  hierarchyActivityChanged(was);
}

void SceneObject::hierarchyActivityChanged(bool wasActive) {
  if (!alive()) return;
  const bool now = activeInHierarchy();
  if (now == wasActive) return;
  if (now) {
    deliverEnable();
  } else {
    deliverDisable();
  }
}

void SceneObject::deliverEnable() {
  // Callbacks may add components or children; walk by index over what is here now.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    // Activity is asked again for each component, because an earlier onEnable may have switched
    // the object off.
    if (c.alive() && c.awoken_ && c.enabled_ && !c.enableCalled_ && activeInHierarchy()) {
      c.enableCalled_ = true;
      c.onEnable();
    }
  }
  // A copy, since callbacks may add or move children during the loop.
  const auto children = transform_.children();
  for (Transform* child : children) {
    SceneObject& o = child->object();
    if (o.alive() && o.activeSelf_ && o.activeInHierarchy()) o.deliverEnable();
  }
}

void SceneObject::deliverDisable() {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (!c.alive()) continue;
    c.stopAllSequences();
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.onDisable();
    }
  }
  const auto children = transform_.children();
  for (Transform* child : children) {
    SceneObject& o = child->object();
    // The cached state is already off when setActive() gets here, so only activeSelf_ tells which
    // children were on. A child switched off itself was disabled earlier.
    if (o.alive() && o.activeSelf_) o.deliverDisable();
  }
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  // Comes after the owner is set and the component stored, because it may run awake and onEnable
  // at once.
  scene_->registerComponent(c, true);
}

void SceneObject::markDestroyedTree() {
  for (auto& c : components_) c->markDestroyed();
  markDestroyed();
  for (Transform* child : transform_.children()) child->object().markDestroyedTree();
}

}  // namespace eng
