#pragma once
// A headless engine with a physics world and a few helpers to build boxes.
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace physics_test {

enum class Body { None, Dynamic, Kinematic };

/// Writes every contact callback it hears as "enter:<other>", "stay:<other>", "exit:<other>",
/// "hit:<other>", "touch:<other>", "part:<other>", each with the step it came in.
class Recorder : public eng::ComponentOf<Recorder> {
 public:
  struct Entry {
    std::string what;
    std::uint64_t step;
  };
  std::vector<Entry> log;
  std::vector<eng::Collision> hits;
  std::vector<float> hitSpeeds;  // own speed going into each hit, and what was left after it
  std::vector<float> speedsAfter;

  int count(const std::string& what) const {
    int n = 0;
    for (const auto& e : log) n += e.what == what;
    return n;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : log) out.push_back(e.what);
    return out;
  }
  void onTriggerEnter(eng::Collider& c) override { add("enter:", c.object().name()); }
  void onTriggerStay(eng::Collider& c) override { add("stay:", c.object().name()); }
  void onTriggerExit(eng::Collider& c) override { add("exit:", c.object().name()); }
  void onCollisionEnter(const eng::Collision& c) override {
    hits.push_back(c);
    if (auto* rb = object().getComponent<eng::Rigidbody>()) {
      hitSpeeds.push_back(glm::length(rb->preStepVelocity()));
      speedsAfter.push_back(rb->speed());
    }
    add("hit:", c.other->name());
  }
  void onCollisionStay(const eng::Collision& c) override { add("touch:", c.other->name()); }
  void onCollisionExit(const eng::Collision& c) override { add("part:", c.other ? c.other->name() : "?"); }

 private:
  void add(const char* kind, const std::string& name) {
    log.push_back({kind + name, service<eng::PhysicsWorld>().stepCount()});
  }
};

/// Moves its object by `velocity` every physics step (a kinematic body follows).
class Mover : public eng::ComponentOf<Mover> {
 public:
  glm::vec3 velocity{0.f};
  void fixedUpdate() override { transform().translate(velocity * time().deltaTime()); }
};

struct PhysicsScene {
  eng::Engine engine;
  eng::PhysicsWorld& physics;

  PhysicsScene() : physics(engine.emplaceService<eng::PhysicsWorld>(engine)) {
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
  }
  eng::Scene& scene() { return engine.scene(); }

  /// A box object at `position` with a collider of `size`, an optional body and a Recorder.
  eng::SceneObject& box(const std::string& name, glm::vec3 position, glm::vec3 size, Body body = Body::None,
                        bool trigger = false) {
    eng::SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    if (body != Body::None) {
      auto& rb = o.addComponent<eng::Rigidbody>(1.f, body == Body::Kinematic);
      (void)rb;
    }
    o.addComponent<eng::BoxCollider>(size, glm::vec3(0.f), trigger);
    o.addComponent<Recorder>();
    return o;
  }
  static Recorder& rec(eng::SceneObject& o) { return *o.getComponent<Recorder>(); }
  /// Runs `steps` frames of exactly one physics step each.
  void steps(int n) { engine.run(n, eng::Clock::kFixedStep); }
};

}  // namespace physics_test
