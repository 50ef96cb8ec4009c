#pragma once
// A bus on a road map with real physics and nothing else: the road surface of a world as
// static boxes, the kit's city bus, and blocks that stand in for traffic. The test drives it
// with the autopilot's controller, writing the pedals and steering before each frame as a
// keyboard would.
#include <functional>
#include <vector>

#include "autopilot/driving.h"
#include "data/world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace autopilot_test {

inline constexpr double kFrame = 1.0 / 30.0;

class DriveRig {
 public:
  DriveRig(const content::World& world, const content::Place& busAt);

  autopilot::BusState bus() const;
  autopilot::BusGeometry geometry() const;
  /// A solid block standing on the road, reported to the controller as traffic.
  eng::SceneObject& addBlock(glm::vec3 position, float heading, glm::vec3 size = {1.8f, 1.5f, 4.5f});
  void removeBlock(eng::SceneObject& block);
  std::vector<autopilot::Obstacle> obstacles();

  /// Frames of the controller driving, until it has arrived (true) or `seconds` of game time
  /// have passed (false). `each` runs after every frame.
  bool drive(autopilot::DriveController& driver, double seconds, const std::function<void()>& each = {});
  /// Solid hits the bus has had.
  int hits() const;

  eng::Engine engine;
  eng::PhysicsWorld* physics = nullptr;
  eng::SceneObject* busObject = nullptr;
  eng::VehicleController* vehicle = nullptr;
  std::vector<eng::Handle<eng::SceneObject>> blocks;
};

}  // namespace autopilot_test
