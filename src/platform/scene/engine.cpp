#include "platform/scene/engine.h"

#include <cstdio>

namespace eng {

// An empty scene is in place from the start, so a tick works before any load.
Engine::Engine() : store_(std::make_unique<MemorySaveStore>()) {
  scene_ = std::make_unique<Scene>(*this, "empty");
  scene_->finishBuilding();
}

Engine::~Engine() {
  // Components' onDestroy may still reach services: the scene goes first, services after,
  // newest first.
  scene_.reset();
  systems_.clear();
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

void Engine::setStore(std::unique_ptr<SaveStore> store) {
  ENG_CHECK(store != nullptr, "a save store is required");
  store_ = std::move(store);
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

// Swaps on the spot, and drops a waiting request that would otherwise replace this scene at the
// end of the next tick.
void Engine::loadScene(const std::string& name) {
  pendingLoad_.clear();
  replaceScene(name);
}

void Engine::loadSceneAsync(const std::string& name) {
  if (!hasScene(name)) {
    log_.error("Scene '" + name + "' is not registered; the load request is ignored");
    return;
  }
  char when[48];
  std::snprintf(when, sizeof when, " (requested at %.2f s of game time)", clock_.time());
  log_.info("Loading scene '" + name + "'" + when);
  // A later request in the same tick overwrites this one.
  pendingLoad_ = name;
}

// An unknown name leaves the current scene running. The builder runs while the old scene is still
// the engine's current one; persistent objects move over before the old scene is freed, and
// finishBuilding comes last so that it sees them too.
void Engine::replaceScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log_.error("Scene '" + name + "' is not registered");
    return;
  }
  auto next = std::make_unique<Scene>(*this, name);
  it->second(*next);
  scene_->destroyAll(true);
  next->adoptPersistent(*scene_);
  std::unique_ptr<Scene> old = std::move(scene_);
  scene_ = std::move(next);
  old.reset();
  scene_->finishBuilding();
  log_.info("Scene '" + name + "' is running");
}

void Engine::tick(double realSeconds) {
  // 1. Clock and input.
  const double scaled = clock_.beginFrame(realSeconds);
  for (EngineSystem* s : systems_) s->beginFrame(*this);
  // 2. Starts.
  scene_->runStarts();
  // 3. Physics steps of 0.02 s from accumulated scaled time.
  physicsAccumulator_ += scaled;
  while (physicsAccumulator_ >= Clock::kFixedStep - 1e-12) {
    physicsAccumulator_ -= Clock::kFixedStep;
    clock_.setInFixedStep(true);
    scene_->runFixedUpdates();
    for (EngineSystem* s : systems_) s->physicsStep(*scene_, Clock::kFixedStep);
    clock_.setInFixedStep(false);
    scene_->runStarts();
  }
  // 4. Per-frame work.
  scene_->runUpdates();
  // 5. Delayed calls, then sequences.
  delayed_.runDue(clock_.time());
  sequences_.resumeDue(clock_.time());
  // 6. Late work.
  scene_->runLateUpdates();
  // 7. Destroys; a finished load replaces the scene.
  scene_->flushDestroys();
  const bool replacing = !pendingLoad_.empty();
  if (replacing) {
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    replaceScene(name);
  }
  for (EngineSystem* s : systems_) s->endFrame(*this);
  // 8. Overlays.
  scene_->runGUI();
  // 9. What is wanted later; not in a frame that has built a scene already.
  if (!replacing) workAhead_.runSlices(kWorkAheadBudget);
}

void Engine::run(int frames, double realSeconds) {
  for (int i = 0; i < frames; ++i) tick(realSeconds);
}

// Runs whole ticks, so the clock may end past the requested time; the small margin avoids an extra
// tick when rounding leaves it just short. The time scale is read again before each tick because a
// tick may change it.
void Engine::runFor(double scaledSeconds, double realSeconds) {
  const double end = clock_.time() + scaledSeconds;
  while (clock_.time() < end - 1e-9) {
    if (clock_.timeScale() <= 0.f) break;  // time does not move; avoid spinning forever
    tick(realSeconds);
  }
}

}  // namespace eng
