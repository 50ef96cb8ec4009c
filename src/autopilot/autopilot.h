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

#include "autopilot/bus_driver.h"
#include "autopilot/hands.h"
#include "autopilot/menu_player.h"
#include "autopilot/mischief.h"
#include "autopilot/options.h"
#include "autopilot/report.h"
#include "autopilot/route_picker.h"
#include "autopilot/screen.h"
#include "autopilot/trip_recorder.h"
#include "data/world.h"

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace autopilot {

/// Puts its parts together: the menu player in the main menu; in the trip, the panels (read
/// into the trip recorder, then tapped past), the route picker, and at the wheel the bus driver
/// or, once boarded, the mischief asked for.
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
  const std::vector<TripReport>& trips() const { return recorder_.trips(); }
  /// The trip under way, if any.
  const TripReport* currentTrip() const { return recorder_.isOpen() ? &recorder_.current() : nullptr; }
  /// Called as each trip ends.
  std::function<void(const TripReport&)> onTripEnd;
  /// A short word on what the autopilot is doing (for logs and stuck runs).
  const std::string& doing() const { return hands_.doing; }
  const AutopilotOptions& options() const { return options_; }

 private:
  enum class Where { Elsewhere, Menu, GamePlay };

  void tripStep(eng::Engine& engine, const Screen& screen, float dt);
  void failurePanel(eng::Engine& engine, const Screen& screen);
  void completionPanel(eng::Engine& engine, const Screen& screen);
  void midStopPanel(eng::Engine& engine, const Screen& screen);
  void pausePanel(eng::Engine& engine, const Screen& screen);
  void routeListStep(const Screen& screen);
  void driveStep(eng::Engine& engine, const Screen& screen, eng::SceneObject& bus, float dt);

  void openTrip(eng::Engine& engine);
  void endTrip(eng::Engine& engine, TripEnd end);

  const content::World& map_;
  AutopilotOptions options_;
  std::mt19937 rng_;
  Hands hands_;

  // The scene the last frame was in, to see a new one come.
  std::uint64_t sceneId_ = 0;
  Where where_ = Where::Elsewhere;

  MenuPlayer menu_;

  // Trip.
  TripRecorder recorder_;
  bool panelSeen_[4] = {false, false, false, false};  // mid, complete, failed, route list
  RoutePicker routes_;
  bool routeChosen_ = false; // a route was taken since the trip (re)started
  std::optional<Interruption::Action> interrupt_;

  // At the wheel.
  BusDriver driver_;
  MischiefDriver mischief_;
};

}  // namespace autopilot
