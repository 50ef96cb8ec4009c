#pragma once
// A flat test ground and a bus on it, headless.
#include <cmath>
#include <functional>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/city_bus.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle_test {

struct BusScene {
  eng::Engine engine;
  eng::PhysicsWorld& physics;
  eng::SceneObject* bus = nullptr;
  eng::VehicleController* vehicle = nullptr;

  explicit BusScene(const eng::VehicleSettings& settings = {}, float heading = 0.f)
      : physics(engine.emplaceService<eng::PhysicsWorld>(engine)) {
    engine.registerScene("T", [&](eng::Scene& s) {
      // Ground tiles 200 m square, top at y = 0 (one huge box makes wheel rays imprecise).
      for (int x = -2; x <= 2; ++x) {
        for (int z = -2; z <= 6; ++z) {
          auto& tile = s.createObject("ground");
          tile.transform().setPosition({200.f * x, -0.5f, 200.f * z});
          tile.addComponent<eng::BoxCollider>(glm::vec3(200.f, 1.f, 200.f));
        }
      }
      bus = &s.createObject("bus");
      bus->setTag("Player");
      bus->transform().setEulerAngles({0.f, heading, 0.f});
      vehicle = &eng::equipCityBus(*bus, settings);
    });
    engine.loadScene("T");
  }
  eng::Scene& scene() { return engine.scene(); }
  eng::Rigidbody& body() { return *bus->getComponent<eng::Rigidbody>(); }
  float speed() { return body().speed(); }
  float kmh() { return body().speed() * 3.6f; }
  void frames(int n) { engine.run(n, 1.0 / 60.0); }
  /// Runs frames until `done` or `maxSeconds` of game time; returns the seconds taken.
  double runUntil(const std::function<bool()>& done, double maxSeconds) {
    const double start = engine.time().time();
    while (engine.time().time() - start < maxSeconds) {
      engine.tick(1.0 / 60.0);
      if (done()) break;
    }
    return engine.time().time() - start;
  }
  void drive(float throttle, float brake = 0.f, float steer = 0.f) {
    vehicle->controls() = eng::VehicleControls{throttle, brake, steer, false};
  }
};

}  // namespace vehicle_test
