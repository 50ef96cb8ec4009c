#pragma once
// A player made of code. Each frame it looks at what a person would see (the panels on screen
// and their texts, its own bus, the stops and the traffic out in the street, the city map) and
// acts the way a person can: at most one tap on a button, and the pedals and steering of the
// bus. It goes through the menu (store, bus, city, Next), waits out the driver's walk, drives to
// each stop it must reach along the road map and parks in its green box, picks a route at the
// first stop, carries on past the mid-stop panels and starts the next trip from the completion
// panel. The same seed gives the same choices.
//
//   autopilot::Autopilot player(world, options);
//   while (!player.finished()) { player.step(engine); engine.tick(1.0 / 30); }
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "autopilot/driver_kind.h"
#include "autopilot/driving.h"
#include "autopilot/guided.h"
#include "autopilot/planner.h"
#include "autopilot/report.h"
#include "autopilot/scene_view.h"
#include "autopilot/screen.h"
#include "autopilot/vocabulary.h"
#include "city/traffic_lights.h"
#include "city/turn_signals.h"
#include "data/world.h"

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace autopilot {

/// What to do on the failure panel.
enum class AfterFailure { Restart, Home, Stop };
/// Ways of playing badly on purpose, for the failure scenarios.
enum class Mischief {
  None,
  IdleAfterBoarding,  ///< stand at the first stop until the countdown runs out
  RamAfterBoarding,   ///< drive into the nearest building again and again
};
/// Leaving a trip half way: after a mid stop, pause and take Restart or Home.
struct Interruption {
  enum class Action { Restart, Home };
  int trip = 1;           ///< which trip of the run (1-based)
  int afterMidStops = 1;  ///< once this many mid-stop panels have been left
  Action action = Action::Restart;
};

struct AutopilotOptions {
  std::uint32_t seed = 1;
  /// Trips to play; the autopilot is finished once this many have ended.
  int trips = 1;
  /// City number 1-4 to start from when going through the menu; 0 picks one by the seed.
  int city = 0;
  /// Route number 1-4 to take at every first stop; 0 picks among the open routes by the seed.
  int route = 0;
  /// Store position of the bus to drive (bought first when it is locked and cash allows);
  /// -1 takes the bus the store opens on.
  int bus = -1;
  /// Unlock a locked route when cash allows (otherwise only open routes are taken).
  bool unlockRoutes = false;
  AfterFailure afterFailure = AfterFailure::Restart;
  Mischief mischief = Mischief::None;
  std::vector<Interruption> interruptions;
  /// Frames between two taps: a person does not tap every frame.
  int framesBetweenTaps = 3;
  DriveTuning tuning;
  /// How it finds its way and how fast it goes (Cautious replaces `tuning` with its own).
  DriverKind driver = DriverKind::Planned;
  Vocabulary words;
};

class Autopilot {
 public:
  /// Keeps a reference to `map`, which must outlive the autopilot.
  Autopilot(const content::World& map, AutopilotOptions options);

  /// Looks and acts once; call before every engine frame. `frameSeconds` is the coming
  /// frame's length in real seconds.
  void step(eng::Engine& engine, float frameSeconds);

  /// The asked-for trips have all ended.
  bool finished() const;
  /// Every trip that has ended, in order.
  const std::vector<TripReport>& trips() const { return trips_; }
  /// The trip under way, if any.
  const TripReport* currentTrip() const { return tripOpen_ ? &current_ : nullptr; }
  /// Called as each trip ends.
  std::function<void(const TripReport&)> onTripEnd;
  /// A short word on what the autopilot is doing (for logs and stuck runs).
  const std::string& doing() const { return doing_; }
  const AutopilotOptions& options() const { return options_; }

 private:
  enum class Where { Elsewhere, Menu, GamePlay };

  void menuStep(eng::Engine& engine, const Screen& screen);
  void storeStep(const Screen& screen);
  void citiesStep(const Screen& screen);
  void tripStep(eng::Engine& engine, const Screen& screen, float dt);
  void routeListStep(eng::Engine& engine, const Screen& screen);
  void driveStep(eng::Engine& engine, const Screen& screen, eng::SceneObject& bus, float dt);
  /// Drives along the driver's path among the traffic and people seen; false while it waits
  /// for someone stepping clear of the bus.
  bool followTraffic(eng::Engine& engine, eng::SceneObject& bus, const BusState& state, float dt);
  /// A stop line across the lane while the light ahead says stop (and the bus can still stop).
  std::optional<Obstacle> stopLine(const eng::Scene& scene, const BusState& state);
  /// Signals the next turn of the drive, as the on-screen arrows would, and takes it off after.
  void signalTurn(const eng::Scene& scene, float dt);
  void mischiefStep(eng::SceneObject& bus, float dt);
  void readHud(const Screen& screen);

  bool tap(const SeenButton* button, const char* what);
  bool tap(const Screen& screen, const Names& names, const Names& within, const char* what);
  bool closeFullScreenAd(eng::Engine& engine);
  void setControls(eng::SceneObject& bus, const eng::VehicleControls& controls);
  void holdBus(eng::Engine& engine);

  void openTrip(eng::Engine& engine);
  void endTrip(eng::Engine& engine, TripEnd end);
  int pick(int count);

  const content::World& map_;
  AutopilotOptions options_;
  std::mt19937 rng_;
  std::string doing_;
  int cooldown_ = 0;

  // The scene the last frame was in, to see a new one come.
  std::uint64_t sceneId_ = 0;
  Where where_ = Where::Elsewhere;

  // Menu.
  int storeIndex_ = 0;      // bus the store shows, counted from its opening on bus 0
  bool storeOpen_ = false;
  bool buyRefused_ = false;
  bool cityTapped_ = false;
  int menuCity_ = 0;

  // Trip.
  std::vector<TripReport> trips_;
  TripReport current_;
  bool tripOpen_ = false;
  double tripStart_ = 0.0;
  bool panelSeen_[4] = {false, false, false, false};  // mid, complete, failed, route list
  int routeRow_ = -1;        // row chosen for this opening of the route list
  std::vector<bool> unlockRefused_;
  bool routeChosen_ = false; // a route was taken since the trip (re)started
  float lastClock_ = -1.f;   // seconds the countdown last showed while running
  float lastComfort_ = -1.f; // 0-100, the comfort bar last seen
  std::optional<Interruption::Action> interrupt_;

  // Driving.
  Planner planner_;
  DriveController driver_;
  GuidedDriver guided_;
  eng::Handle<eng::SceneObject> target_;
  std::vector<std::uint64_t> waitingMids_;
  glm::vec3 lastBus_{0.f};
  eng::Handle<game::TrafficLights> lights_;
  eng::Handle<game::TurnSignals> signals_;
  float signalWait_ = 0.f;    // seconds before the arrows may be pressed again
  bool geometryKnown_ = false;
  float arrivedFor_ = 0.f;

  // Mischief.
  enum class Ram { Charge, Release, SelectReverse, Back, Halt } ram_ = Ram::Charge;
  float ramTimer_ = 0.f;
  float ramComfort_ = 0.f;  // the comfort bar when the charge began
};

}  // namespace autopilot
