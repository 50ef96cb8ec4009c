#include "trip/trip_flow.h"

#include <array>

#include "bus/driver.h"
#include "bus/gear_selector.h"
#include "bus/player_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/save_keys.h"
#include "trip/game_manager.h"
#include "trip/timer.h"

namespace game {

namespace {

using S = TripState;
using E = TripEvent;

struct Transition {
  S from;
  E event;
  S to;
};

// The trip's panels as transitions. Failure is final: from Failed only Restart and Home lead
// anywhere. A countdown that runs out during the drop-off fails nothing: the bus has arrived
// (the completion then pays no time bonus). Before the trip is under way (intro, route list)
// there is nothing to fail.
constexpr Transition kTransitions[] = {
    {S::Intro, E::HandOver, S::ToFirstStop},
    {S::ToFirstStop, E::NoRouteAtStop, S::RouteList},
    {S::Driving, E::NoRouteAtStop, S::RouteList},
    {S::RouteList, E::RouteChosen, S::ToFirstStop},
    {S::ToFirstStop, E::BoardingBegins, S::Boarding},
    {S::Boarding, E::HandOver, S::Driving},
    {S::ToFirstStop, E::MidStopReached, S::MidStop},
    {S::Driving, E::MidStopReached, S::MidStop},
    {S::MidStop, E::Continue, S::Driving},
    {S::ToFirstStop, E::DropOffBegins, S::DropOff},
    {S::Driving, E::DropOffBegins, S::DropOff},
    {S::DropOff, E::TripCompleted, S::Complete},
    {S::Complete, E::Next, S::ToFirstStop},
    {S::ToFirstStop, E::Pause, S::Paused},
    {S::Driving, E::Pause, S::Paused},
    // The route list waits for a choice; pausing over it offers the way out (menu, restart).
    {S::RouteList, E::Pause, S::Paused},
    // Resume goes back to the state under the pause panel (see next()).
    {S::Paused, E::Resume, S::Paused},
    {S::ToFirstStop, E::TripFailed, S::Failed},
    {S::Boarding, E::TripFailed, S::Failed},
    {S::Driving, E::TripFailed, S::Failed},
    {S::MidStop, E::TripFailed, S::Failed},
    {S::Paused, E::TripFailed, S::Failed},
};

// Restart and Home are on the pause, completion and failure panels; they lead out of every
// state but Leaving (a second Home must not load the menu twice).
bool leavesForRestartOrHome(S from) { return from != S::Leaving; }

enum class Switch : std::uint8_t { Keep, On, Off };

enum class Hold : std::uint8_t {
  Keep,      // the bus as it is
  ForDriver, // cut-scene mode held by the bus's own per-frame rule until the driver is in
  Player,    // the player drives
  CutScene,  // cut-scene camera, bus held
  Still,     // held where it stands, cameras as they are
};

constexpr std::int32_t kKeepStation = -1;

}  // namespace

struct TripFlow::Look {
  GameManager::Panel panel;
  Switch hud;
  Hold bus;
  float timeScale;
  Switch audioPaused;
  std::int32_t station;
  Switch countdown;
  bool gearForward;
};

const TripFlow::Look& TripFlow::lookOf(TripState state) {
  using P = GameManager::Panel;
  // One row per state, in the order of TripState.
  static const std::array<Look, 11> looks{{
      /* Intro       */ {P::None, Switch::Off, Hold::ForDriver, 1.f, Switch::Off, 0, Switch::Off, false},
      /* ToFirstStop */ {P::None, Switch::On, Hold::Player, 1.f, Switch::Off, 0, Switch::Keep, true},
      /* RouteList   */ {P::RouteList, Switch::Off, Hold::Keep, GameManager::kRouteListTimeScale, Switch::On, kKeepStation,
                         Switch::Keep, false},
      /* Boarding    */ {P::None, Switch::Off, Hold::CutScene, 1.f, Switch::Off, 1, Switch::Keep, false},
      /* Driving     */ {P::None, Switch::On, Hold::Player, 1.f, Switch::Off, 0, Switch::Keep, true},
      /* MidStop     */ {P::MidStop, Switch::Off, Hold::CutScene, 1.f, Switch::On, kKeepStation, Switch::Off, false},
      /* DropOff     */ {P::None, Switch::Off, Hold::CutScene, 1.f, Switch::Off, 1, Switch::Keep, false},
      /* Complete    */ {P::Complete, Switch::Off, Hold::CutScene, 1.f, Switch::On, 0, Switch::Off, false},
      /* Failed      */ {P::Failed, Switch::Keep, Hold::Still, 1.f, Switch::On, 0, Switch::Off, false},
      /* Paused      */ {P::Pause, Switch::Off, Hold::Keep, GameManager::kPauseTimeScale, Switch::On, kKeepStation,
                         Switch::Keep, false},
      /* Leaving     */ {P::Loading, Switch::Off, Hold::Still, 1.f, Switch::Keep, 0, Switch::Off, false},
  }};
  return looks[static_cast<std::size_t>(state)];
}

std::span<const std::string_view> TripFlow::busCallsOf(TripState state) {
  static constexpr std::string_view kIntro[] = {"BusDoorClose", "showControl"};
  static constexpr std::string_view kBoarding[] = {"FadeCameraOn", "PessengerSit", "FadeCameraOff", "BusDoorClose",
                                                   "showControl"};
  static constexpr std::string_view kDropOff[] = {"FadeCameraOn", "FadeCameraOff", "BusDoorClose", "LevelCompleted"};
  switch (state) {
    case S::Intro: return kIntro;
    case S::Boarding: return kBoarding;
    case S::DropOff:
    case S::Complete: return kDropOff;
    default: return {};
  }
}

std::string_view toString(TripState state) {
  static constexpr std::string_view names[] = {"intro",    "to the first stop", "route list", "boarding",
                                               "driving",  "mid stop",          "drop-off",   "complete",
                                               "failed",   "paused",            "leaving"};
  return names[static_cast<std::size_t>(state)];
}

std::string_view toString(TripEvent event) {
  static constexpr std::string_view names[] = {"hand-over", "no route at the stop", "route chosen", "boarding begins",
                                               "mid stop reached", "drop-off begins", "trip completed", "trip failed",
                                               "pause", "resume", "continue", "next", "restart", "home"};
  return names[static_cast<std::size_t>(event)];
}

// --- the table -------------------------------------------------------------------------------

bool TripFlow::next(TripState from, TripEvent event, TripState& to) {
  if (event == E::Restart || event == E::Home) {
    if (!leavesForRestartOrHome(from)) return false;
    to = event == E::Restart ? S::ToFirstStop : S::Leaving;
    return true;
  }
  for (const Transition& t : kTransitions) {
    if (t.from == from && t.event == event) {
      to = t.to;
      return true;
    }
  }
  return false;
}

bool TripFlow::can(TripEvent event) const {
  TripState to{};
  return next(state_, event, to);
}

bool TripFlow::handle(TripEvent event) {
  TripState to{};
  if (!next(state_, event, to)) return false;
  if (event == E::Resume) {
    // Back under the pause panel's state as it was: nothing of it is cancelled or started anew.
    state_ = underPause_;
    enter(state_, event);
    return true;
  }
  if (to == S::Paused) {
    underPause_ = state_;
  } else if (!(state_ == S::DropOff && to == S::Complete)) {
    // The drop-off goes on behind the completion panel (fade, door); it ends with the panel.
    leave(state_ == S::Paused ? underPause_ : state_);
  }
  state_ = to;
  if (event == E::Next) {
    ++tripsBefore_;
    restarts_ = 0;
  } else if (event == E::Restart) {
    ++restarts_;
  }
  enter(to, event);
  return true;
}

void TripFlow::start() {
  // A trip scene starts afresh: no station ambience left over from the last one.
  store().write(keys::IsStationBackground, 0);
  PlayerController* busController = bus();
  const bool intro = busController && busController->introDriver();
  state_ = intro ? S::Intro : S::ToFirstStop;
  enter(state_, E::HandOver);
}

// --- leaving and entering --------------------------------------------------------------------

void TripFlow::leave(TripState state) {
  PlayerController* busController = bus();
  if (!busController) return;
  for (std::string_view call : busCallsOf(state)) busController->cancelInvoke(std::string(call));
  // A fade of a cut scene that is over must not stay dark.
  if (busController->animFadeCam) busController->animFadeCam->setBool("isTrue", false);
  if (state == S::Intro) busController->endIntro();
}

void TripFlow::enter(TripState state, TripEvent by) {
  const Look& look = lookOf(state);
  GameManager* gm = manager();
  if (gm) gm->showPanel(look.panel);
  if (gm && gm->MainCanvus && look.hud != Switch::Keep) gm->MainCanvus->setActive(look.hud == Switch::On);
  time().setTimeScale(look.timeScale);
  if (look.audioPaused != Switch::Keep) setAudioPaused(look.audioPaused == Switch::On);
  if (look.station != kKeepStation) store().write(keys::IsStationBackground, look.station);
  if (Timer* countdown = gm ? gm->countdown() : nullptr) {
    // The countdown runs from the route choice on; the mid-stop panel stops it and Continue
    // lets it run on (the time the panel was up counts).
    if (look.countdown != Switch::Keep) countdown->isTimeStart = look.countdown == Switch::On;
    if (by == E::Continue) countdown->isTimeStart = true;
  }
  if (PlayerController* busController = bus()) {
    switch (look.bus) {
      case Hold::Keep: break;
      case Hold::ForDriver: busController->iSCutScene = true; break;
      case Hold::Player: busController->giveControls(); break;
      case Hold::CutScene: busController->holdInCutScene(); break;
      case Hold::Still: busController->holdStill(); break;
    }
  }
  if (look.gearForward && by != E::Resume) gearForward();
}

// --- helpers ---------------------------------------------------------------------------------

GameManager* TripFlow::manager() const { return object().getComponent<GameManager>(); }

PlayerController* TripFlow::bus() const {
  GameManager* gm = manager();
  eng::SceneObject* player = gm ? gm->player() : nullptr;
  return player ? player->getComponent<PlayerController>() : nullptr;
}

void TripFlow::setAudioPaused(bool paused) {
  if (auto* audio = engine().findService<eng::AudioSystem>()) audio->setPaused(paused);
}

void TripFlow::gearForward() {
  if (PlayerController* busController = bus()) {
    if (auto* vehicle = busController->object().getComponent<eng::VehicleController>()) vehicle->resetGear();
  }
  if (GearSelector* lever = scene().findObjectOfType<GearSelector>(/*includeInactive=*/true)) lever->ResetToForward();
}

}  // namespace game
