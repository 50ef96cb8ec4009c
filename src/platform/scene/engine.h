#pragma once
// The engine: clock, delayed calls, sequences, the save store, services and the current
// scene. tick() runs one frame in a fixed order:
//   1 clock and input  2 starts  3 physics steps (0.02 s)  4 update
//   5 delayed calls, then sequences  6 late update  7 destroys, scene replacement
//   8 overlays (onGUI)  9 a slice of the work queued ahead
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/check.h"
#include "platform/scene/engine_system.h"
#include "platform/scene/scene.h"
#include "platform/storage/save_store.h"
#include "platform/time/clock.h"
#include "platform/time/delayed_calls.h"
#include "platform/time/sequence.h"
#include "platform/time/work_ahead.h"

namespace eng {

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  /// Starts with an in-memory save store and an empty scene named "empty".
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Clock& time() { return clock_; }
  Log& log() { return log_; }
  SaveStore& store() { return *store_; }
  void setStore(std::unique_ptr<SaveStore> store);
  DelayedCalls& delayedCalls() { return delayed_; }
  SequenceRunner& sequences() { return sequences_; }
  /// Work made ahead of its need, a few milliseconds at the end of each frame.
  WorkAhead& workAhead() { return workAhead_; }
  /// Real seconds a frame gives to the work ahead (each slice runs whole, so one may go over).
  static constexpr double kWorkAheadBudget = 0.004;

  // Services: one instance per type, owned by the engine.
  template <class S, class... Args>
  S& emplaceService(Args&&... args) {
    auto owned = std::make_shared<S>(std::forward<Args>(args)...);
    S& ref = *owned;
    services_[std::type_index(typeid(S))] = owned;
    serviceOrder_.push_back(owned);
    if constexpr (std::is_base_of_v<EngineSystem, S>) systems_.push_back(&ref);
    return ref;
  }
  template <class S>
  S* findService() const {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  template <class S>
  S& service() const {
    S* s = findService<S>();
    ENG_CHECK(s != nullptr, typeid(S).name());
    return *s;
  }

  // Scenes.
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const { return builders_.count(name) > 0; }
  /// Builds `name` and makes it current at once (first scene, tests).
  void loadScene(const std::string& name);
  /// Requests `name`; it replaces the current scene at the end of this frame.
  void loadSceneAsync(const std::string& name);
  bool loadPending() const { return !pendingLoad_.empty(); }
  Scene& scene() { return *scene_; }

  /// Runs one frame of `realSeconds` (capped at 1/3 s).
  void tick(double realSeconds);
  /// Runs `frames` frames of `realSeconds` each.
  void run(int frames, double realSeconds = 1.0 / 60.0);
  /// Runs frames of `realSeconds` until `scaledSeconds` of game time have passed.
  void runFor(double scaledSeconds, double realSeconds = 1.0 / 60.0);

 private:
  void replaceScene(const std::string& name);

  Clock clock_;
  Log log_;
  std::unique_ptr<SaveStore> store_;
  DelayedCalls delayed_;
  SequenceRunner sequences_{clock_};
  WorkAhead workAhead_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
  std::vector<EngineSystem*> systems_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingLoad_;
  double physicsAccumulator_ = 0.0;
};

}  // namespace eng

template <class S>
S& eng::Component::service() const {
  return engine().template service<S>();
}
