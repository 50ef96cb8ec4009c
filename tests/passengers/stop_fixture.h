#pragma once
// Small scenes for the stop and walker tests: a bus with its boarding route and seats, stops
// with their drop places, the standing passenger group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bus/player_controller.h"
#include "passengers/bus_stop.h"
#include "passengers/passenger_controller.h"
#include "passengers/passenger_figure.h"
#include "passengers/passenger_random.h"
#include "platform/anim/animation_controller.h"
#include "platform/vehicle/player_tag.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace passenger_test {

using Objects = std::vector<eng::Handle<eng::SceneObject>>;

inline constexpr double kFrame = 1.0 / 60.0;

inline bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

/// Heading difference in degrees, folded into [0, 180].
inline float headingGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180.f ? 360.f - d : d;
}

class StopWorld : public ::testing::Test {
 protected:
  explicit StopWorld(bool withPhysics = true) {
    if (withPhysics) engine.emplaceService<eng::PhysicsWorld>(engine);
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
    game::seedPassengerRandom(7);
  }

  eng::Scene& scene() { return engine.scene(); }
  eng::SaveStore& store() { return engine.store(); }
  void frames(int n) { engine.run(n, kFrame); }
  void seconds(double s) { engine.runFor(s, kFrame); }

  /// A static floor whose top is at y = 0, 200 m square around the origin.
  eng::SceneObject& ground() {
    auto& g = scene().createObject("Ground");
    g.transform().setPosition({0.f, -0.5f, 0.f});
    g.addComponent<eng::BoxCollider>(glm::vec3(200.f, 1.f, 200.f));
    return g;
  }

  /// A waypoint volume of the boarding route.
  eng::SceneObject& waypoint(const std::string& name, glm::vec3 position, eng::SceneObject* parent = nullptr,
                             glm::vec3 size = glm::vec3(1.f, 2.f, 1.f)) {
    auto& w = scene().createObject(name, parent);
    w.setTag(game::PassengerController::kWayPointTag);
    w.transform().setPosition(position);
    w.addComponent<eng::BoxCollider>(size, glm::vec3(0.f), true);
    return w;
  }

  eng::SceneObject& figure(const std::string& name, glm::vec3 position, float yaw = 0.f,
                           eng::SceneObject* parent = nullptr) {
    game::PassengerFigureDef def;
    def.name = name;
    def.position = position;
    def.yawDegrees = yaw;
    def.parent = parent;
    return game::makePassengerFigure(scene(), def);
  }

  /// A stop with a trigger volume and drop places at local x = -2, 0, 2 (z = 3); child 0 is
  /// turned by `sideYaw` so the copies' rotation can be told apart from the stop's.
  eng::SceneObject& stop(const std::string& name, const std::string& tag, glm::vec3 position, float yaw = 0.f,
                         float sideYaw = 20.f) {
    auto& s = scene().createObject(name);
    s.setTag(tag);
    s.transform().setPosition(position);
    s.transform().setEulerAngles({0.f, yaw, 0.f});
    for (int i = 0; i < 3; ++i) {
      auto& place = scene().createObject(name + " place " + std::to_string(i), &s);
      place.transform().setLocalPosition({-2.f + 2.f * static_cast<float>(i), 0.9f, 3.f});
      if (i == 0) place.transform().setLocalEulerAngles({0.f, sideYaw, 0.f});
    }
    s.addComponent<eng::BoxCollider>(glm::vec3(8.f, 4.f, 16.f), glm::vec3(0.f, 2.f, 0.f), true);
    s.addComponent<game::BusStop>();
    return s;
  }
  game::BusStop& stopOf(eng::SceneObject& s) { return *s.getComponent<game::BusStop>(); }

  /// The bus: kinematic body, solid box, six seats and a five-point boarding route as
  /// children, from beside the door at +x down the aisle. Consecutive volumes lie far enough
  /// apart that a walker needs more than the half-second debounce between them.
  eng::SceneObject& bus(glm::vec3 position) {
    auto& b = scene().createObject("Bus");
    b.setTag(std::string(eng::kPlayerTag));
    b.transform().setPosition(position);
    b.addComponent<eng::Rigidbody>(12000.f, true);
    b.addComponent<eng::BoxCollider>(glm::vec3(2.5f, 3.f, 12.f), glm::vec3(0.f, 1.5f, 0.f));
    auto& pc = b.addComponent<game::PlayerController>();
    const glm::vec3 route[5] = {{4.f, 0.9f, 4.5f}, {1.f, 1.2f, 4.5f}, {0.f, 1.4f, 2.f}, {0.f, 1.4f, -1.f}, {0.f, 1.4f, -4.f}};
    for (int i = 0; i < 5; ++i) {
      auto& w = waypoint("Route " + std::to_string(i), position + route[i], &b, glm::vec3(0.6f, 2.f, 0.6f));
      pc.wayPointsList.push_back(w.handle());
    }
    // Seats flank the last waypoint: the way from a seat to it crosses no other volume, so
    // the walk out (which counts volumes entered) starts cleanly.
    for (int i = 0; i < 6; ++i) {
      auto& seat = scene().createObject("Seat " + std::to_string(i), &b);
      seat.transform().setLocalPosition({i % 2 == 0 ? -0.7f : 0.7f, 1.3f, -2.6f - 1.4f * static_cast<float>(i / 2)});
      seat.transform().setLocalEulerAngles({0.f, 180.f, 0.f});
      pc.SeatPositsion.push_back(seat.handle());
    }
    return b;
  }
  game::PlayerController& busOf(eng::SceneObject& b) { return *b.getComponent<game::PlayerController>(); }

  /// The standing group: three waiting places first, then the three passengers as children.
  struct Group {
    eng::SceneObject* parent;
    Objects passengers;
  };
  Group standing(glm::vec3 position) {
    auto& g = scene().createObject("Waiting passengers");
    g.transform().setPosition(position);
    for (int i = 0; i < 3; ++i) {
      auto& place = scene().createObject("Waiting place " + std::to_string(i), &g);
      place.transform().setLocalPosition({1.5f * static_cast<float>(i), 0.85f, 0.f});
      place.transform().setLocalEulerAngles({0.f, 90.f + 10.f * static_cast<float>(i), 0.f});
    }
    Group out{&g, {}};
    for (int i = 0; i < 3; ++i) {
      auto& p = figure("Standing " + std::to_string(i), position + glm::vec3(1.5f * static_cast<float>(i), 0.85f, 0.f), 90.f, &g);
      out.passengers.push_back(p.handle());
    }
    return out;
  }

  /// Gives `s` the standing group as its passengers and waiting places.
  void wire(game::BusStop& s, const Group& g) {
    s.pessengerParent = g.parent->handle();
    s.PessengerArr = g.passengers;
  }

  static game::PassengerController& walker(const eng::Handle<eng::SceneObject>& p) { return game::walkerOf(*p); }

  eng::Engine engine;
};

}  // namespace passenger_test
