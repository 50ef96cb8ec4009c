#pragma once
// A scene object: name, tag, active flag, a transform and components. The scene owns it;
// other objects refer to it through Handle<SceneObject>.
#include <concepts>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/check.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace eng {

class Scene;

class SceneObject final : public Tracked {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every parent active. Kept on the object and brought up to date by every
  /// change of activity or parent, so asking costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation delivers onEnable (deactivation onDisable and stops sequences) to the
  /// components of this object and its children at once, inside the call.
  void setActive(bool active);

  /// Marked to survive the next scene loads (moves with the scene change).
  bool persistent() const { return persistent_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (!c->alive()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (!c->alive()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// This object first, then its descendants depth-first; inactive ones only if asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (auto* t = child->object().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (auto* c = t->object().getComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// The `index`th child object, or nullptr.
  SceneObject* child(int index) const {
    Transform* t = transform_.child(index);
    return t ? &t->object() : nullptr;
  }
  Handle<SceneObject> handle() { return Handle<SceneObject>(this); }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) child->object().collectInChildren<T>(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> component);
  /// Recomputes activeInHierarchy for this object and its subtree from the parent's.
  void refreshActivity();
  /// After activation or parent changes: deliver enable/disable to the subtree as needed.
  void hierarchyActivityChanged(bool wasActive);
  void deliverEnable();
  void deliverDisable();
  void markDestroyedTree();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  std::uint64_t sceneOrder_ = 0;  // place in the scene's object list
  bool destroyPending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

/// Sets the active flag of the object a handle names; an empty handle (never set, or its object
/// destroyed) is skipped. Scenes may leave references unset, so the game's components use this.
inline void setActiveIfAlive(const Handle<SceneObject>& object, bool active) {
  if (SceneObject* target = object.get()) target->setActive(active);
}
/// The same for the object a component sits on.
template <class T>
  requires std::derived_from<T, Component>
void setActiveIfAlive(const Handle<T>& component, bool active) {
  if (T* target = component.get()) target->object().setActive(active);
}

/// During a copy: originals' ids to their copies, for handles that point inside the copy.
class CloneMap {
 public:
  void add(const Tracked& original, Tracked& copy) { map_[original.instanceId()] = &copy; }
  /// The copy of `original` if it was part of the copied hierarchy, else `original` itself.
  template <class T>
  Handle<T> remap(const Handle<T>& original) const {
    auto it = map_.find(original.id());
    if (it == map_.end()) return original;
    return Handle<T>(dynamic_cast<T*>(it->second));
  }

 private:
  std::unordered_map<std::uint64_t, Tracked*> map_;
};

}  // namespace eng
