#pragma once
// Where a trip stands, owned in one place. The trip is always in exactly one named state and
// moves only along the table of the trip's panels (kTransitions in trip_flow.cpp). Entering a
// state sets everything that state means: the panel shown, the driving HUD, who holds the bus
// (the player: vehicle controller on, simulated body, follow camera; a cut scene: all off and
// the cut-scene camera; or nobody: held where it stands), the time scale, the global audio
// pause, the station ambience ("IsStationBackground"), the countdown and the gear. Leaving a
// state cancels the bus's delayed calls that belong to it and lifts its fade, so nothing of a
// state that is over comes back later.
//
// The components keep their own flags (the bus's iSCutScene, the countdown's isTimeStart, the
// panels' visibility) and read them as before; the flow writes them from the state. The bus,
// the trip flow's buttons and the route list ask the flow before they act (can()) and tell it
// once they have (handle()); an event the table does not list for the current state is
// refused, and the caller then does nothing.
//
// Hand-backs: every way control returns to the player after a stop, a cut scene or a new trip
// (Continue, Next, Restart, the end of the intro and of the boarding) puts the gear lever and
// the bus in forward. Resume is not a hand-back: the pause panel returns the trip exactly as it
// was paused, gear included.
//
// Sits beside GameManager on the gameplay UI root; GameManager adds it when it is missing.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/scene/engine.h"

namespace game {

class GameManager;
class PlayerController;

enum class TripState : std::uint8_t {
  Intro,        ///< the driver walks to the bus; nothing to press
  ToFirstStop,  ///< the player drives to the city's first stop, no route yet
  RouteList,    ///< the route list is up at the first stop, time frozen
  Boarding,     ///< passengers walk in; the bus is in a cut scene
  Driving,      ///< the player drives the route
  MidStop,      ///< the mid-stop panel
  DropOff,      ///< passengers walk out at the final stop, the completion panel to come
  Complete,     ///< the completion panel
  Failed,       ///< the failure panel: only Restart or Home leave it
  Paused,       ///< the pause panel over ToFirstStop, Driving or the route list
  Leaving,      ///< the loading panel; the menu scene is on its way
};

enum class TripEvent : std::uint8_t {
  HandOver,        ///< the bus's "showControl": the intro or the boarding is over
  NoRouteAtStop,   ///< standing in the first stop with no route chosen
  RouteChosen,     ///< a row of the route list started its route
  BoardingBegins,  ///< standing in the first stop with the route chosen
  MidStopReached,
  DropOffBegins,
  TripCompleted,   ///< the bus's "LevelCompleted"
  TripFailed,      ///< comfort gone, or the countdown at zero
  Pause,
  Resume,
  Continue,
  Next,
  Restart,
  Home,
};

std::string_view toString(TripState state);
std::string_view toString(TripEvent event);

class TripFlow : public eng::ComponentOf<TripFlow> {
 public:
  /// Starts after the level controller, the bus and the driver.
  static constexpr int kExecutionOrder = 20;

  /// The current state; Paused while the pause panel is up.
  TripState state() const { return state_; }
  /// The state `event` leads to from the current state, or false when the table refuses it.
  bool can(TripEvent event) const;
  /// Moves along the table: cancels what belongs to the state left, then sets everything the
  /// new state means. False, with nothing changed, when the table refuses the event.
  bool handle(TripEvent event);
  /// The player has the bus: a stop may start its sequence.
  bool servesStops() const { return state_ == TripState::ToFirstStop || state_ == TripState::Driving; }
  /// Trips begun in this scene before the current one: one more at each Next.
  std::uint32_t tripsBefore() const { return tripsBefore_; }
  /// Times the current trip was begun again (Restart, Try again) since it first began.
  std::uint32_t restarts() const { return restarts_; }

  /// The names of the bus's delayed calls that belong to `state` (its stop timelines).
  static std::span<const std::string_view> busCallsOf(TripState state);

  int executionOrder() const override { return kExecutionOrder; }
  void start() override;

 private:
  struct Look;
  static const Look& lookOf(TripState state);
  /// The state `event` leads to from `from`, if the table lists one.
  static bool next(TripState from, TripEvent event, TripState& to);
  void leave(TripState state);
  void enter(TripState state, TripEvent by);

  GameManager* manager() const;
  PlayerController* bus() const;
  void setAudioPaused(bool paused);
  void gearForward();

  TripState state_ = TripState::Intro;
  TripState underPause_ = TripState::Driving;
  std::uint32_t tripsBefore_ = 0;
  std::uint32_t restarts_ = 0;
};

}  // namespace game
