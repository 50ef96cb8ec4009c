#pragma once
// Components carry all behaviour. The engine calls them at fixed moments of the frame:
//   awake (object loads) -> onEnable -> start (once, before its first step or frame)
//   -> fixedUpdate / triggers / collisions (each 0.02 s physics step)
//   -> update (each frame) -> delayed calls and sequences -> lateUpdate -> onGUI (drawing)
//   onDisable when deactivated, onDestroy when destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/call_table.h"
#include "platform/scene/collision.h"
#include "platform/scene/handle.h"
#include "platform/time/sequence.h"

namespace eng {

class Engine;
class Scene;
class SceneObject;
class Transform;
class Clock;
class Log;
class SaveStore;
class Collider;
class CloneMap;

/// The per-frame callbacks a class overrides. The scene lists each component only in the
/// phases it takes part in, so a frame never visits components with nothing to do there.
enum PhaseFlags : unsigned {
  kFixedUpdatePhase = 1u << 0,
  kUpdatePhase = 1u << 1,
  kLateUpdatePhase = 1u << 2,
  kGuiPhase = 1u << 3,
  kEveryPhase = kFixedUpdatePhase | kUpdatePhase | kLateUpdatePhase | kGuiPhase,
};

/// The phases of one exact class; `type` says which class the answer is about.
struct PhaseSignature {
  unsigned phases = kEveryPhase;
  const std::type_info* type = nullptr;
};

class Component : public Tracked {
 public:
  Component() = default;
  Component(const Component& other) : Tracked(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  Clock& time() const;
  Log& log() const;
  SaveStore& store() const;
  /// Short for engine().service<S>().
  template <class S>
  S& service() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  /// Per-class order of start and of every callback: lower runs first. Default 0.
  virtual int executionOrder() const { return 0; }
  /// Part of the UI tree (the UI layer's base class says yes). The scene asks it as components
  /// come and go, to keep its list of UI roots.
  virtual bool isUiElement() const { return false; }
  /// The operations this class lets be called by name (see call_table.h).
  virtual const CallTable& callTable() const;
  /// The phases this class overrides (ComponentOf works it out). A class whose signature names
  /// another type, or none, is listed in every phase: never skipped by mistake.
  virtual PhaseSignature phaseSignature() const { return {}; }
  /// A copy of this component with its configured fields; runtime state starts fresh.
  virtual std::unique_ptr<Component> clone() const = 0;
  /// After the whole hierarchy is copied: re-point handles to objects inside the copy.
  virtual void remapAfterClone(const CloneMap&) {}

  // Callbacks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  /// Immediate-mode overlay drawing, after the scene and the UI.
  virtual void onGUI() {}

  // Delayed calls by name, in scaled seconds.
  /// Calls the operation `name` of this component `delaySeconds` from now. An unknown name logs
  /// an error and does nothing. Earlier calls of the same name stay scheduled.
  void invoke(const std::string& name, double delaySeconds);
  void cancelInvoke(const std::string& name = {});
  bool isInvoking(const std::string& name = {}) const;

  // Timed sequences.
  void startSequence(Sequence sequence);
  void stopAllSequences();
  std::size_t runningSequences() const;

  /// Writes a line to the debug log.
  void debugLog(std::string_view text) const;

  bool started() const { return started_; }

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable delivered without a matching onDisable
  unsigned phases_ = kEveryPhase;
  std::uint64_t creationOrder_ = 0;
  void destroyNow();
};

/// The phases `T` overrides: a callback still named through Component's own is not overridden.
template <class T>
constexpr unsigned phasesOf() {
  using Plain = void (Component::*)();
  unsigned phases = 0;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) phases |= kFixedUpdatePhase;
  if constexpr (!std::is_same_v<decltype(&T::update), Plain>) phases |= kUpdatePhase;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Plain>) phases |= kLateUpdatePhase;
  if constexpr (!std::is_same_v<decltype(&T::onGUI), Plain>) phases |= kGuiPhase;
  return phases;
}

/// CRTP base that writes clone() for plain copyable components, and their phase signature.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  PhaseSignature phaseSignature() const override { return {phasesOf<Derived>(), &typeid(Derived)}; }
};

}  // namespace eng

// Component::service<S>() is defined in engine.h, which every component source includes.
