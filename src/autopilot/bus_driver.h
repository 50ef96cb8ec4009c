#pragma once
// The self-driving player at the wheel: learns its bus, makes for the next stop (the shared
// rule of data/next_stop.h, mid stops nearest drive first) along the road map, or follows the
// guidance on screen, among the traffic and the people it sees; parks in the green box.
//
// Each frame: takeWheel() reads the bus and says whether the controls are the player's; then
// either drive() or someone else (the mischief) writes the controls.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/driving.h"
#include "autopilot/guided.h"
#include "autopilot/options.h"
#include "autopilot/planner.h"
#include "autopilot/scene_view.h"
#include "autopilot/screen.h"
#include "city/traffic_lights.h"
#include "city/turn_signals.h"
#include "data/world.h"
#include "platform/scene/handle.h"
#include "platform/vehicle/vehicle_controls.h"

namespace eng {
class Engine;
class Scene;
class SceneObject;
}  // namespace eng

namespace autopilot {

/// Writes the pedals and steering of `bus`, as a person's keys or pad would.
void setControls(eng::SceneObject& bus, const eng::VehicleControls& controls);

class BusDriver {
 public:
  /// Keeps a reference to `map`, which must outlive the driver.
  BusDriver(const content::World& map, const AutopilotOptions& options);

  /// A new scene: whatever was planned belonged to the old one.
  void sceneChanged();
  /// Both feet on the brake of the shown bus, if any.
  void holdBus(eng::Engine& engine);

  /// Reads the bus (learning how it is built once a scene). Nothing, with the bus held, while
  /// the controls are not the player's (the driver's walk, boarding, a drop).
  std::optional<BusState> takeWheel(eng::SceneObject& bus, std::string& doing);
  /// Drives one frame towards the next stop: by the road map, or by the guidance on screen.
  void drive(eng::Engine& engine, const Screen& screen, eng::SceneObject& bus, const BusState& state, float dt,
             DriverKind kind, std::string& doing);

  /// The pedals and steering along a path, for whoever drives instead (the mischief).
  DriveController& controller() { return driver_; }
  /// A stop is being driven to.
  bool hasTarget() const { return static_cast<bool>(target_); }
  void forgetTarget() { target_.reset(); }

 private:
  /// The stop to make for among those seen, or nullptr.
  const SeenStop* chooseStop(const std::vector<SeenStop>& stops, const BusState& state);
  /// Drives along the driver's path among the traffic and people seen; false while it waits
  /// for someone stepping clear of the bus.
  bool followTraffic(eng::Engine& engine, eng::SceneObject& bus, const BusState& state, float dt, std::string& doing);
  /// A stop line across the lane while the light ahead says stop (and the bus can still stop).
  std::optional<Obstacle> stopLine(const eng::Scene& scene, const BusState& state);
  /// Signals the next turn of the drive, as the on-screen arrows would, and takes it off after.
  void signalTurn(const eng::Scene& scene, float dt);

  Planner planner_;
  DriveController driver_;
  GuidedDriver guided_;
  eng::Handle<eng::SceneObject> target_;
  std::vector<std::uint64_t> waitingMids_;  // the mid stops that waited last time they were counted
  glm::vec3 lastBus_{0.f};
  bool jumped_ = false;  // the bus moved further than a frame's drive since the last frame
  eng::Handle<game::TrafficLights> lights_;
  eng::Handle<game::TurnSignals> signals_;
  float signalWait_ = 0.f;  // seconds before the arrows may be pressed again
  bool geometryKnown_ = false;
  float arrivedFor_ = 0.f;  // seconds standing at the end of the path
};

}  // namespace autopilot
