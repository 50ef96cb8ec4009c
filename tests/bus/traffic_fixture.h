#pragma once
// Traffic vehicles on a straight two-way loop, a stand-in for the player's bus, and a road.
#include <string>
#include <vector>

#include "bus/front_trigger.h"
#include "bus/wheel_rotation.h"
#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace traffic_test {

struct Traffic {
  eng::SceneObject* car;
  game::FrontTrigger* look;
  eng::PathFollower* path;
  eng::Rigidbody* body;
  std::vector<eng::SceneObject*> wheels;
};

struct TrafficScene {
  eng::Engine engine;
  eng::PhysicsWorld& physics;

  TrafficScene() : physics(engine.emplaceService<eng::PhysicsWorld>(engine)) {
    engine.registerScene("T", [](eng::Scene& s) {
      auto& road = s.createObject("road");
      road.transform().setPosition({0.f, -0.5f, 100.f});
      road.addComponent<eng::BoxCollider>(glm::vec3(40.f, 1.f, 240.f));
    });
    engine.loadScene("T");
  }
  eng::Scene& scene() { return engine.scene(); }

  /// A 4.5 m car driving north along x = 0 at 8 m/s, its look-out volume 4 m long ahead of it.
  Traffic car(const std::string& name, float z) {
    eng::SceneObject& car = scene().createObject(name);
    car.setTag("Traffic");
    car.transform().setPosition({0.f, 0.f, z});
    auto& body = car.addComponent<eng::Rigidbody>(1200.f);
    // A little clearance: the path carries the car, it does not slide on the road.
    car.addComponent<eng::BoxCollider>(glm::vec3(2.f, 1.5f, 4.5f), glm::vec3(0.f, 0.8f, 0.f));
    auto& path = car.addComponent<eng::PathFollower>();
    path.points = {{0.f, 0.f, -10.f}, {0.f, 0.f, 210.f}, {12.f, 0.f, 210.f}, {12.f, 0.f, -10.f}};
    path.speed = 8.f;
    auto& look = car.addComponent<game::FrontTrigger>();
    auto& front = scene().createObject("front", &car);
    front.transform().setLocalPosition({0.f, 0.8f, 4.5f});
    front.addComponent<eng::BoxCollider>(glm::vec3(2.f, 1.5f, 4.f), glm::vec3(0.f), true);
    Traffic t{&car, &look, &path, &body, {}};
    for (float wz : {-1.5f, 1.5f}) {
      auto& w = scene().createObject("wheel", &car);
      w.transform().setLocalPosition({0.9f, 0.4f, wz});
      w.addComponent<game::WheelRotation>();
      t.wheels.push_back(&w);
    }
    return t;
  }

  /// Something standing on the road with `tag`: a kinematic box of the bus's size by default.
  eng::SceneObject& blocker(const std::string& tag, float z, glm::vec3 size = {2.5f, 3.f, 12.f}) {
    eng::SceneObject& o = scene().createObject(tag + " blocker");
    o.setTag(tag);
    o.transform().setPosition({0.f, 0.f, z});
    o.addComponent<eng::Rigidbody>(12000.f, true);
    o.addComponent<eng::BoxCollider>(size, glm::vec3(0.f, 1.7f, 0.f));
    return o;
  }

  double now() { return engine.time().time(); }
  void frame() { engine.tick(1.0 / 60.0); }
  void seconds(double s) { engine.runFor(s, 1.0 / 60.0); }
};

inline bool blocked(const Traffic& t) { return t.path->paused() && t.body->isKinematic(); }

}  // namespace traffic_test
