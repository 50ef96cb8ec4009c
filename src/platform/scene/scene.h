#pragma once
// A scene owns its objects and runs their callbacks in the engine's frame order.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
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

  /// First active object with `tag`, in creation order. The scene keeps its objects listed by
  /// tag, so this looks at the tagged objects only.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// First active object named `name`.
  SceneObject* find(std::string_view name) const;
  /// The first component that is a `T`, in object order (then the object's own order), on an
  /// active object unless `includeInactive`. Kept by the scene per class: no walk of the objects.
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    const std::vector<Component*>& found = ofType(typeid(T), &isA<T>, includeInactive);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
  }
  /// Every component that is a `T`, in the order of findObjectOfType.
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    const std::vector<Component*>& found = ofType(typeid(T), &isA<T>, includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  /// The roots of the UI trees, active or not: objects with a UI component and none above them,
  /// in object order. Kept up to date as UI components come and go and objects move.
  const std::vector<SceneObject*>& uiRoots() const;
  /// Rises whenever an object gets a new parent or leaves the scene: while it stays the same,
  /// what hangs under what does too.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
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
  friend class Transform;
  enum Phase { kFixed, kUpdate, kLate, kGui, kPhaseCount };
  using TypeTest = bool (*)(const Component&);
  template <class T>
  static bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  /// Components of every class for which `test` holds, filtered and ordered as findObjectsOfType
  /// promises; valid until the next call.
  const std::vector<Component*>& ofType(std::type_index query, TypeTest test, bool includeInactive) const;
  void listByType(Component& c);
  void unlistByType(Component& c);
  void hierarchyChanged() {
    uiRootsStale_ = true;
    ++hierarchyVersion_;
  }
  // Something waiting to start may now be able to: an object turned active, a component was
  // enabled, awoken or added. Until then the start pass leaves its list alone.
  void mayStart() { startsDue_ = true; }
  void listTag(SceneObject& o);
  void unlistTag(SceneObject& o);
  void registerComponent(Component& c, bool awakeNow);
  void awakeComponent(Component& c);
  template <class Fn>
  void runPhase(Phase phase, Fn&& fn);
  void mergePending();
  void forgetDead();
  void destroyObjectNow(SceneObject& object);
  void destroyComponentNow(Component& component);
  SceneObject& cloneTree(const SceneObject& original, SceneObject* parent, class CloneMap& map,
                         std::vector<Component*>& created);

  Engine& engine_;
  std::string name_;
  bool building_ = true;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  // Every component by (executionOrder, creation); the ones not started yet; and per phase the
  // ones whose class has that callback, in the same order.
  std::vector<Component*> ordered_;
  std::vector<Component*> unstarted_;
  bool startsDue_ = true;
  std::vector<Component*> phases_[kPhaseCount];
  std::vector<Component*> pending_;  // added since the last phase began
  // Components by exact class, and which classes answer a findObjectsOfType query.
  struct ClassList {
    std::vector<Component*> members;
  };
  std::unordered_map<std::type_index, ClassList> byClass_;
  struct QueryAnswer {
    std::uint64_t generation = 0;
    std::vector<const ClassList*> classes;
  };
  mutable std::unordered_map<std::type_index, QueryAnswer> queries_;
  std::uint64_t classGeneration_ = 1;  // rises when a class list is made or fills again
  mutable std::vector<Component*> found_;
  // Objects by tag (the default tag is not listed), in object order.
  std::map<std::string, std::vector<SceneObject*>, std::less<>> byTag_;
  mutable std::vector<SceneObject*> uiRoots_;
  mutable bool uiRootsStale_ = true;
  std::uint64_t hierarchyVersion_ = 0;
  std::uint64_t nextObjectOrder_ = 0;
  std::vector<Handle<SceneObject>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::uint64_t nextCreation_ = 0;
};

}  // namespace eng
