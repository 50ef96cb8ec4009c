#include "autopilot/autopilot.h"

#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "trip/load_menu.h"

namespace autopilot {

namespace {

enum Panel { kMid = 0, kComplete = 1, kFailed = 2, kRouteList = 3 };

}  // namespace

Autopilot::Autopilot(const content::World& map, AutopilotOptions options)
    : map_(map),
      options_(std::move(options)),
      rng_(options_.seed),
      hands_(options_.framesBetweenTaps),
      driver_(map, options_) {}

bool Autopilot::finished() const {
  return !recorder_.isOpen() && static_cast<int>(recorder_.trips().size()) >= options_.trips;
}

// --- the frame -------------------------------------------------------------------------------

void Autopilot::step(eng::Engine& engine, float frameSeconds) {
  hands_.nextFrame();
  const auto sceneId = reinterpret_cast<std::uintptr_t>(&engine.scene());
  if (sceneId != sceneId_) {
    sceneId_ = sceneId;
    const std::string& name = engine.scene().name();
    where_ = name == game::kMainMenuScene ? Where::Menu : name == game::kGamePlayScene ? Where::GamePlay : Where::Elsewhere;
    driver_.sceneChanged();
    menu_.sceneChanged();
    for (bool& seen : panelSeen_) seen = false;
    if (where_ == Where::GamePlay) openTrip(engine);
  }
  // An advert over the screen takes a tap to close; the foot stays where it was meanwhile.
  hands_.closeFullScreenAd(engine);
  auto* ui = engine.findService<eng::UiSystem>();
  if (!ui) return;
  const Screen screen = Screen::capture(*ui);
  switch (where_) {
    case Where::Menu: menu_.step(screen, options_, finished(), hands_, rng_); break;
    case Where::GamePlay: tripStep(engine, screen, frameSeconds); break;
    case Where::Elsewhere: hands_.doing = "waiting for the menu"; break;
  }
}

// --- trip ------------------------------------------------------------------------------------

void Autopilot::openTrip(eng::Engine& engine) {
  if (recorder_.isOpen() || finished()) return;
  recorder_.open(engine);
  routeChosen_ = false;
  interrupt_.reset();
  mischief_.reset();
}

void Autopilot::endTrip(eng::Engine& engine, TripEnd end) {
  if (!recorder_.isOpen()) return;
  recorder_.close(engine, end);
  if (onTripEnd) onTripEnd(recorder_.trips().back());
}

// One panel at a time, the first of these that shows: failure, completion, mid stop, route
// list, pause, loading; with none, the bus is driven.
void Autopilot::tripStep(eng::Engine& engine, const Screen& screen, float dt) {
  const TripWords& w = options_.words.trip;
  recorder_.readHud(screen, w);
  const bool failedUp = screen.showsAny(w.failed);
  const bool completeUp = screen.showsAny(w.complete);
  const bool midUp = screen.showsAny(w.midStop);
  const bool routesUp = screen.showsAny(w.routeList);

  if (failedUp && !completeUp) {
    failurePanel(engine, screen);
    return;
  }
  panelSeen_[kFailed] = false;
  if (completeUp) {
    completionPanel(engine, screen);
    return;
  }
  panelSeen_[kComplete] = false;
  if (midUp) {
    midStopPanel(engine, screen);
    return;
  }
  panelSeen_[kMid] = false;
  if (routesUp) {
    driver_.holdBus(engine);
    if (!panelSeen_[kRouteList]) {
      panelSeen_[kRouteList] = true;
      routes_.listOpened();
    }
    routeListStep(screen);
    return;
  }
  panelSeen_[kRouteList] = false;

  if (screen.showsAny(w.pause)) {
    pausePanel(engine, screen);
    return;
  }
  if (screen.showsAny(w.loading)) {
    driver_.holdBus(engine);
    hands_.doing = "loading";
    return;
  }
  if (interrupt_ && !finished()) {
    driver_.holdBus(engine);
    hands_.tap(screen, w.pauseButton, {}, "Pause");
    return;
  }
  if (!recorder_.isOpen()) {
    driver_.holdBus(engine);
    return;
  }
  eng::SceneObject* bus = findBus(engine.scene());
  if (!bus) return;
  driveStep(engine, screen, *bus, dt);
}

void Autopilot::failurePanel(eng::Engine& engine, const Screen& screen) {
  const TripWords& w = options_.words.trip;
  driver_.holdBus(engine);
  if (!panelSeen_[kFailed]) {
    panelSeen_[kFailed] = true;
    if (recorder_.isOpen()) endTrip(engine, recorder_.readFailure(screen, w));
  }
  if (finished() || options_.afterFailure == AfterFailure::Stop) {
    hands_.doing = "failed";
    return;
  }
  if (options_.afterFailure == AfterFailure::Restart) {
    if (hands_.tap(screen, w.restart, w.failed, "Restart")) openTrip(engine);
  } else {
    hands_.tap(screen, w.home, w.failed, "Home");
  }
}

void Autopilot::completionPanel(eng::Engine& engine, const Screen& screen) {
  const TripWords& w = options_.words.trip;
  driver_.holdBus(engine);
  if (!panelSeen_[kComplete]) {
    panelSeen_[kComplete] = true;
    if (recorder_.isOpen()) {
      recorder_.readCompletion(screen, w);
      endTrip(engine, TripEnd::Completed);
    }
  }
  if (finished()) {
    hands_.doing = "done";
    return;
  }
  if (hands_.tap(screen, w.next, w.complete, "Next")) openTrip(engine);
}

void Autopilot::midStopPanel(eng::Engine& engine, const Screen& screen) {
  const TripWords& w = options_.words.trip;
  driver_.holdBus(engine);
  if (!panelSeen_[kMid]) {
    panelSeen_[kMid] = true;
    if (recorder_.isOpen()) {
      recorder_.readMidStop(screen, w);
      const TripReport& trip = recorder_.current();
      for (const Interruption& i : options_.interruptions) {
        if (i.trip == trip.number && i.afterMidStops == trip.midStops && trip.restarts == 0) interrupt_ = i.action;
      }
    }
  }
  hands_.tap(screen, w.continueTrip, w.midStop, "Continue");
}

void Autopilot::pausePanel(eng::Engine& engine, const Screen& screen) {
  const TripWords& w = options_.words.trip;
  driver_.holdBus(engine);
  if (!interrupt_) {
    hands_.tap(screen, w.resume, w.pause, "Resume");
    return;
  }
  const bool restart = *interrupt_ == Interruption::Action::Restart;
  if (restart ? hands_.tap(screen, w.restart, w.pause, "Restart") : hands_.tap(screen, w.home, w.pause, "Home")) {
    interrupt_.reset();
    if (restart) {
      recorder_.current().restarts += 1;
      routeChosen_ = false;
    } else {
      endTrip(engine, TripEnd::Abandoned);
    }
  }
}

void Autopilot::routeListStep(const Screen& screen) {
  const int route = routes_.step(screen, options_, hands_, rng_);
  if (route > 0 && recorder_.isOpen()) {
    recorder_.current().route = route;
    routeChosen_ = true;
  }
}

// --- driving ---------------------------------------------------------------------------------

void Autopilot::driveStep(eng::Engine& engine, const Screen& screen, eng::SceneObject& bus, float dt) {
  const std::optional<BusState> state = driver_.takeWheel(bus, hands_.doing);
  if (!state) return;
  const bool boarded = routeChosen_ && recorder_.current().route > 0;
  if (options_.mischief != Mischief::None && boarded) {
    bool startWaiting = false;
    for (const SeenStop& s : seeStops(engine.scene())) startWaiting |= s.kind == StopKind::Start && s.waiting;
    if (!startWaiting) {
      mischief_.step(options_.mischief, bus, *state, dt, recorder_.lastComfort(), map_, driver_, hands_.doing);
      return;
    }
  }
  driver_.drive(engine, screen, bus, *state, dt, options_.driver, hands_.doing);
}

}  // namespace autopilot
