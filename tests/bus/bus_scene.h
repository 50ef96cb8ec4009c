#pragma once
// A small gameplay scene around one bus: its cameras, HUD, door and fade controllers, the
// dialogue panel, the trip flow with its panels, a level controller holding one city with one
// route, and stops along the X axis:
//   first stop "Start"    at (0, 0, 0),   heading 0,  marker child 1
//   final stop "Finish"   at (100, 0, 0), heading 90, marker child 0
//   mid stops "Mid"       at (200, 0, 0) and (300, 0, 0) (the route's two), and (400, 0, 0)
//                         (a mid stop of no route); marker child 0
// Each stop's trigger volume is 6 x 4 x 20 around its reference point, along its heading. The
// bus starts far from every stop, on a body without gravity, so it stands where it is put.
// With `driver`, a walking driver and the "DriverPoint" beside the door are added.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "bus/player_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game {
class BusStop;
class Driver;
class GameManager;
}  // namespace game

namespace bus_test {

struct Stop {
  eng::SceneObject* object = nullptr;
  game::BusStop* busStop = nullptr;
  eng::SceneObject* marker = nullptr;
};

class BusScene {
 public:
  struct Options {
    bool driver = false;
    /// Keys already in the store when the scene starts (an earlier run's save).
    std::vector<std::pair<std::string, int>> saved = {};
  };
  /// Route fare of the scene's one route; the job fee is a third of it.
  static constexpr int kRouteCash = 300;
  /// Countdown of the scene's one route, seconds.
  static constexpr float kRouteTime = 600.f;

  BusScene() : BusScene(Options{}) {}
  explicit BusScene(Options options);
  BusScene(const BusScene&) = delete;
  BusScene& operator=(const BusScene&) = delete;

  /// Puts the bus at `position` facing `heading` degrees, moving with `velocity`.
  void place(glm::vec3 position, float heading = 0.f, glm::vec3 velocity = glm::vec3(0.f));
  /// Puts the bus `distance` in front of `stop`'s reference point, along the stop's heading.
  void placeAt(const Stop& stop, float distance, float heading, glm::vec3 velocity = glm::vec3(0.f));
  /// Saves city 1, route 1: the route of the scene's catalogue.
  void chooseRoute();

  /// Runs frames of 1/60 s.
  void frames(int count) { engine.run(count, 1.0 / 60.0); }
  /// Runs until `seconds` of game time have passed.
  void runFor(double seconds) { engine.runFor(seconds, 1.0 / 60.0); }
  /// Runs frames until `condition` holds (at most `limitSeconds`); returns the game time then.
  template <class Condition>
  double runUntil(Condition condition, double limitSeconds = 30.0) {
    const double end = now() + limitSeconds;
    while (!condition() && now() < end) frames(1);
    return now();
  }
  double now() { return engine.time().time(); }
  int read(std::string_view key) { return engine.store().read(key); }
  void write(std::string_view key, int value) { engine.store().write(key, value); }
  bool paused() const { return audio->paused(); }

  // Observations.
  bool doorOpen() const { return doorAnim->getBool("IsDoor"); }
  bool fadedOut() const { return fadeAnim->getBool("isTrue"); }
  bool dialogueShown() const { return dialogue->activeSelf(); }
  const std::string& dialogueText() const { return label->text(); }
  /// Controls with the player: follow camera, HUD, simulated body, vehicle enabled.
  bool playerHasControls() const;
  /// Cut-scene mode: cut-scene camera, no follow camera, no HUD, kinematic, vehicle off.
  bool inCutScene() const;

  eng::Engine engine;
  eng::PhysicsWorld* physics = nullptr;
  eng::AudioSystem* audio = nullptr;

  eng::SceneObject* bus = nullptr;
  game::PlayerController* pc = nullptr;
  eng::Rigidbody* body = nullptr;
  eng::VehicleController* vehicle = nullptr;
  eng::SceneObject* hud = nullptr;
  eng::SceneObject* followCam = nullptr;
  eng::SceneObject* fadeCam = nullptr;
  eng::SceneObject* dialogue = nullptr;
  eng::Text* label = nullptr;
  eng::AnimationController* doorAnim = nullptr;
  eng::AnimationController* fadeAnim = nullptr;
  std::vector<eng::Handle<eng::SceneObject>> wayPoints;
  std::vector<eng::Handle<eng::SceneObject>> seats;

  game::GameManager* gm = nullptr;
  eng::SceneObject* routePanel = nullptr;
  eng::SceneObject* midPanel = nullptr;
  eng::SceneObject* completePanel = nullptr;
  eng::SceneObject* failedPanel = nullptr;
  eng::SceneObject* loadingPanel = nullptr;

  Stop start, finish, mid1, mid2, strayMid;
  /// The walk-out route each mid stop keeps for its drops.
  std::vector<eng::Handle<eng::SceneObject>> midWayPoints;

  // With Options::driver.
  game::Driver* driver = nullptr;
  eng::SceneObject* driverObject = nullptr;
  eng::AnimationController* driverAnim = nullptr;
  eng::SceneObject* buttonCanvus = nullptr;
  eng::SceneObject* driverPoint = nullptr;
  eng::SceneObject* seatedDriver = nullptr;

 private:
  void build(eng::Scene& scene, const Options& options);
  Stop makeStop(eng::Scene& scene, const char* name, const char* tag, glm::vec3 position, float heading,
                int markerChild);
};

}  // namespace bus_test
