#pragma once
// A scene owns its objects and runs their callbacks in the engine's frame order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/handle.h"
#include "platform/scene/scene_object.h"

namespace eng {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

  /// A new, active, empty object (under `parent` when given).
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  /// Copies `original` with its whole hierarchy. The copy's components get awake and onEnable
  /// inside this call. Position and rotation are world space; omitted, the original's are kept.
  SceneObject& instantiate(const SceneObject& original, std::optional<glm::vec3> position = std::nullopt,
                           std::optional<glm::quat> rotation = std::nullopt, SceneObject* parent = nullptr);
  /// Destroys the object and its children at the end of the frame.
  void destroy(SceneObject& object);
  /// Destroys one component at the end of the frame.
  void destroy(Component& component);
  /// Keeps `object` (a root object) alive across scene loads.
  void keepAcrossLoads(SceneObject& object);

  /// First active object with `tag`, in creation order.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// First active object named `name`.
  SceneObject* find(std::string_view name) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (auto* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (!o->alive() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto* t : o->getComponents<T>()) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  std::size_t liveObjectCount() const;

  // Frame phases, called by the engine in its frame order.
  void runStarts();
  void runFixedUpdates();
  void runUpdates();
  void runLateUpdates();
  void runGUI();
  void flushDestroys();
  /// Ends the building of a loaded scene: awake, then onEnable, for every component.
  void finishBuilding();
  bool building() const { return building_; }
  /// Destroys every object at once (scene replacement and engine shutdown).
  void destroyAll(bool keepPersistent);
  /// Moves the persistent objects of `from` into this scene.
  void adoptPersistent(Scene& from);

  /// Delivers a callback to every started, enabled component of `object` (physics uses this).
  template <class Fn>
  void forEachListener(SceneObject& object, Fn&& fn) {
    for (auto& c : object.components_) {
      if (c->alive() && c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
  }

 private:
  friend class SceneObject;
  friend class Component;
  void registerComponent(Component& c, bool awakeNow);
  void awakeComponent(Component& c);
  template <class Fn>
  void runPhase(Fn&& fn);
  void mergePending();
  void destroyObjectNow(SceneObject& object);
  void destroyComponentNow(Component& component);
  SceneObject& cloneTree(const SceneObject& original, SceneObject* parent, class CloneMap& map,
                         std::vector<Component*>& created);

  Engine& engine_;
  std::string name_;
  bool building_ = true;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> ordered_;  // by (executionOrder, creationOrder); null once destroyed
  std::vector<Component*> pending_;  // added since the last phase began
  std::vector<Handle<SceneObject>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::uint64_t nextCreation_ = 0;
};

}  // namespace eng
