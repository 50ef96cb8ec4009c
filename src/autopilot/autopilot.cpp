#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ads/ad_sdk.h"
#include "platform/ads/local_ad_network.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "trip/load_menu.h"

namespace autopilot {

namespace {

constexpr const char* kTotalCash = "TotalCash";
// The bus has jumped (a restart put it back at the start): plan afresh.
constexpr float kJumpMetres = 15.f;
// Further than this from the drive line: plan afresh from where the bus is.
constexpr float kLostMetres = 8.f;
// Standing at the end of a drive for this long without the stop taking the bus: try again.
constexpr float kArrivalPatience = 6.f;
// Ram mischief: reverse for this long after each hit.
constexpr float kBackSeconds = 3.f;

// Room kept beside and ahead of the bus for people on foot before pulling away, metres.
constexpr float kBesideSide = 0.2f;
constexpr float kBesideAhead = 1.5f;
// Slower than this, a bus with someone beside it stops for them.
constexpr float kBesideSpeed = 4.f;
// At the mid and final stops the bus comes to rest this far short of the reference point: in
// the green box, but outside the circle where the stop takes a still-rolling bus. Standing in
// its bay the bus is reported three seconds sooner at the final stop, and does not roll on
// into the passengers stepping off at a mid stop.
constexpr float kStandShort = 2.5f;
// Metres ahead within which a junction's light is heeded.
constexpr float kLightRange = 70.f;
// m/s^2 the bus would need to stop for an amber light; harder than this, it goes on through.
constexpr float kAmberDecel = 2.5f;
// Seconds of amber kept in hand by a bus that goes on through.
constexpr float kAmberSpare = 0.5f;
// A bend of the drive this many degrees or more within kSignalAhead metres is signalled.
constexpr float kSignalTurn = 45.f;
constexpr float kSignalAhead = 55.f;
// Seconds between presses of the signal arrows (the press takes a frame to show).
constexpr float kSignalPresses = 0.3f;

enum Panel { kMid = 0, kComplete = 1, kFailed = 2, kRouteList = 3 };

bool anyoneBeside(const BusState& bus, const BusGeometry& g, const std::vector<Obstacle>& people) {
  const glm::vec3 fwd = content::headingVector(bus.heading);
  const glm::vec3 right = content::rightOf(fwd);
  for (const Obstacle& p : people) {
    const glm::vec3 d = p.position - bus.position;
    const float along = glm::dot(d, fwd);
    if (std::fabs(glm::dot(d, right)) < g.halfWidth + p.halfSize.x + kBesideSide && along > -g.halfLength &&
        along < g.halfLength + kBesideAhead) {
      return true;
    }
  }
  return false;
}

float clockSeconds(const Screen& screen, const TripWords& w) {
  const SeenText* m = screen.text(w.minutes);
  const SeenText* s = screen.text(w.seconds);
  if (!m || !s) return -1.f;
  const auto mv = numberIn(m->text), sv = numberIn(s->text);
  if (!mv || !sv) return -1.f;
  return static_cast<float>(*mv * 60 + *sv);
}

std::int64_t amount(const Screen& screen, const Names& label, const Names& within) {
  const SeenText* t = screen.text(label, within);
  if (!t) return 0;
  return numberIn(t->text).value_or(0);
}

std::string textOf(const Screen& screen, const Names& label, const Names& within) {
  const SeenText* t = screen.text(label, within);
  return t ? t->text : std::string();
}

// Route rows: the buttons of the route list, top row first.
std::vector<const SeenButton*> routeRows(const Screen& screen, const TripWords& w) {
  std::vector<const SeenButton*> rows;
  for (const SeenButton* b : screen.buttonsWithin(w.routeList)) {
    if (calledAny(b->name, w.routeButton) || calledAny(b->label, w.routeButton)) rows.push_back(b);
  }
  if (rows.empty()) {
    for (const SeenButton* b : screen.buttonsWithin(w.routeList)) {
      const bool other = calledAny(b->name, w.home) || calledAny(b->label, w.home) || calledAny(b->name, w.pauseButton);
      if (!other) rows.push_back(b);
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const SeenButton* a, const SeenButton* b) {
    const float ay = a->rect.center().y, by = b->rect.center().y;
    if (std::fabs(ay - by) > 4.f) return ay > by;  // y grows upwards: the top row first
    return a->rect.center().x < b->rect.center().x;
  });
  return rows;
}

// A row is locked when a lock icon sits nearer to it than to any other row, or its button
// shows the buy picture.
std::vector<bool> lockedRows(const Screen& screen, const TripWords& w, const std::vector<const SeenButton*>& rows) {
  std::vector<bool> locked(rows.size(), false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const std::string& s : w.lockedSprite) {
      if (!rows[i]->sprite.empty() && rows[i]->sprite.find(s) != std::string::npos) locked[i] = true;
    }
  }
  for (const SeenImage& img : screen.images()) {
    if (!calledAny(img.name, w.routeLock)) continue;
    std::size_t nearest = rows.size();
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const float d = glm::length(rows[i]->rect.center() - img.rect.center());
      if (d < best) {
        best = d;
        nearest = i;
      }
    }
    if (nearest < rows.size()) locked[nearest] = true;
  }
  return locked;
}

}  // namespace

Autopilot::Autopilot(const content::World& map, AutopilotOptions options)
    : map_(map), options_(std::move(options)), rng_(options_.seed), planner_(map), driver_({}, options_.driver == DriverKind::Cautious ? cautiousTuning(options_.tuning) : options_.tuning) {}

bool Autopilot::finished() const { return !tripOpen_ && static_cast<int>(trips_.size()) >= options_.trips; }

int Autopilot::pick(int count) {
  if (count <= 1) return 0;
  return static_cast<int>(rng_() % static_cast<std::uint32_t>(count));
}

// --- acting ----------------------------------------------------------------------------------

bool Autopilot::tap(const SeenButton* button, const char* what) {
  if (!button || cooldown_ > 0 || !button->button) return false;
  eng::Button* b = button->button.get();
  auto* ui = b ? b->engine().findService<eng::UiSystem>() : nullptr;
  if (!ui) return false;
  const eng::PressResult r = ui->pressButton(*b);
  cooldown_ = options_.framesBetweenTaps;
  doing_ = std::string("tapped ") + what + (r == eng::PressResult::Pressed ? "" : std::string(" (") + eng::toString(r) + ")");
  return r == eng::PressResult::Pressed;
}

bool Autopilot::tap(const Screen& screen, const Names& names, const Names& within, const char* what) {
  return tap(screen.button(names, within), what);
}

bool Autopilot::closeFullScreenAd(eng::Engine& engine) {
  auto* ads = engine.findService<eng::AdSystem>();
  auto* local = ads ? ads->backend<eng::LocalAdNetwork>() : nullptr;
  if (!local || !local->showing() || cooldown_ > 0) return false;
  local->tap();
  cooldown_ = options_.framesBetweenTaps;
  doing_ = "closed an advert";
  return true;
}

void Autopilot::setControls(eng::SceneObject& bus, const eng::VehicleControls& controls) {
  if (auto* vehicle = bus.getComponent<eng::VehicleController>()) vehicle->controls() = controls;
}

void Autopilot::holdBus(eng::Engine& engine) {
  if (eng::SceneObject* bus = findBus(engine.scene())) setControls(*bus, driver_.hold());
}

// --- the frame -------------------------------------------------------------------------------

void Autopilot::step(eng::Engine& engine, float frameSeconds) {
  if (cooldown_ > 0) --cooldown_;
  const auto sceneId = reinterpret_cast<std::uintptr_t>(&engine.scene());
  if (sceneId != sceneId_) {
    sceneId_ = sceneId;
    const std::string& name = engine.scene().name();
    where_ = name == game::kMainMenuScene ? Where::Menu : name == game::kGamePlayScene ? Where::GamePlay : Where::Elsewhere;
    // Whatever was planned belonged to the old scene.
    driver_.clear();
    target_.reset();
    waitingMids_.clear();
    geometryKnown_ = false;
    storeOpen_ = false;
    cityTapped_ = false;
    for (bool& seen : panelSeen_) seen = false;
    if (where_ == Where::GamePlay) openTrip(engine);
  }
  // An advert over the screen takes a tap to close; the foot stays where it was meanwhile.
  closeFullScreenAd(engine);
  auto* ui = engine.findService<eng::UiSystem>();
  if (!ui) return;
  const Screen screen = Screen::capture(*ui);
  switch (where_) {
    case Where::Menu: menuStep(engine, screen); break;
    case Where::GamePlay: tripStep(engine, screen, frameSeconds); break;
    case Where::Elsewhere: doing_ = "waiting for the menu"; break;
  }
}

// --- menu ------------------------------------------------------------------------------------

void Autopilot::menuStep(eng::Engine&, const Screen& screen) {
  const MenuWords& w = options_.words.menu;
  if (finished()) {
    doing_ = "done";
    return;
  }
  if (screen.showsAny(w.loadingPanel)) {
    doing_ = "loading the trip";
    return;
  }
  for (const std::string& stray : w.stray) {
    if (screen.shows(stray)) {
      tap(screen, w.closeStray, {stray}, "close");
      return;
    }
  }
  if (screen.showsAny(w.citiesPanel)) {
    storeOpen_ = false;
    citiesStep(screen);
    return;
  }
  cityTapped_ = false;
  if (screen.showsAny(w.storePanel)) {
    if (!storeOpen_) {
      // The store always opens on its first bus.
      storeOpen_ = true;
      storeIndex_ = 0;
      buyRefused_ = false;
    }
    storeStep(screen);
    return;
  }
  storeOpen_ = false;
  if (screen.showsAny(w.menuPanel)) {
    tap(screen, w.play, w.menuPanel, "Play");
    return;
  }
  doing_ = "waiting for the menu";
}

void Autopilot::storeStep(const Screen& screen) {
  const MenuWords& w = options_.words.menu;
  const int wanted = buyRefused_ || options_.bus < 0 ? 0 : options_.bus;
  if (cooldown_ > 0) return;
  if (storeIndex_ != wanted) {
    // Page towards the bus wanted; back to the first through Previous.
    if (wanted > storeIndex_) {
      if (tap(screen, w.nextBus, w.storePanel, "next bus")) ++storeIndex_;
    } else if (tap(screen, w.previousBus, w.storePanel, "previous bus")) {
      --storeIndex_;
    }
    return;
  }
  const bool locked = screen.image(w.lock, w.storePanel) != nullptr;
  if (locked && screen.showsText(w.notEnoughCash)) {
    buyRefused_ = true;
    return;
  }
  // Owned: the button chooses it and opens the cities. Locked: it buys (if cash allows), and
  // the next tap chooses.
  tap(screen, w.choose, w.storePanel, locked ? "buy the bus" : "choose the bus");
}

void Autopilot::citiesStep(const Screen& screen) {
  const MenuWords& w = options_.words.menu;
  if (cooldown_ > 0) return;
  if (!cityTapped_) {
    if (menuCity_ == 0) menuCity_ = options_.city >= 1 && options_.city <= 4 ? options_.city : 1 + pick(4);
    if (tap(screen, w.city(menuCity_), w.citiesPanel, "a city")) cityTapped_ = true;
    return;
  }
  tap(screen, w.startTrip, w.citiesPanel, "Next");
}

// --- trip ------------------------------------------------------------------------------------

void Autopilot::openTrip(eng::Engine& engine) {
  if (tripOpen_ || finished()) return;
  current_ = TripReport{};
  current_.number = static_cast<int>(trips_.size()) + 1;
  current_.cashBefore = engine.store().read(kTotalCash);
  tripOpen_ = true;
  tripStart_ = engine.time().time();
  routeChosen_ = false;
  lastClock_ = lastComfort_ = -1.f;
  interrupt_.reset();
  ram_ = Ram::Charge;
}

void Autopilot::endTrip(eng::Engine& engine, TripEnd end) {
  if (!tripOpen_) return;
  current_.end = end;
  current_.cashAfter = engine.store().read(kTotalCash);
  current_.gameSeconds = engine.time().time() - tripStart_;
  if (current_.timeLeft <= 0.f && lastClock_ > 0.f && end != TripEnd::TimedOut) current_.timeLeft = lastClock_;
  if (lastComfort_ >= 0.f) current_.comfort = lastComfort_;
  trips_.push_back(current_);
  tripOpen_ = false;
  if (onTripEnd) onTripEnd(trips_.back());
}

void Autopilot::readHud(const Screen& screen) {
  const TripWords& w = options_.words.trip;
  const float clock = clockSeconds(screen, w);
  if (clock > 0.f) lastClock_ = clock;
  if (const SeenImage* bar = screen.image(w.comfortBar)) lastComfort_ = bar->fill * 100.f;
}

void Autopilot::tripStep(eng::Engine& engine, const Screen& screen, float dt) {
  const TripWords& w = options_.words.trip;
  readHud(screen);
  const bool failedUp = screen.showsAny(w.failed);
  const bool completeUp = screen.showsAny(w.complete);
  const bool midUp = screen.showsAny(w.midStop);
  const bool routesUp = screen.showsAny(w.routeList);

  if (failedUp && !completeUp) {
    holdBus(engine);
    if (!panelSeen_[kFailed]) {
      panelSeen_[kFailed] = true;
      if (tripOpen_) {
        current_.failurePanels += 1;
        current_.city = textOf(screen, w.failedCity, w.failed);
        current_.destination = textOf(screen, w.failedDestination, w.failed);
        const TripEnd end = lastClock_ >= 0.f && lastClock_ <= 1.5f ? TripEnd::TimedOut
                            : lastComfort_ >= 0.f && lastComfort_ <= 0.5f ? TripEnd::ComfortLost
                                                                           : TripEnd::Failed;
        if (end == TripEnd::TimedOut) current_.timeLeft = 0.f;
        endTrip(engine, end);
      }
    }
    if (finished() || options_.afterFailure == AfterFailure::Stop) {
      doing_ = "failed";
      return;
    }
    if (options_.afterFailure == AfterFailure::Restart) {
      if (tap(screen, w.restart, w.failed, "Restart")) openTrip(engine);
    } else {
      tap(screen, w.home, w.failed, "Home");
    }
    return;
  }
  panelSeen_[kFailed] = false;

  if (completeUp) {
    holdBus(engine);
    if (!panelSeen_[kComplete]) {
      panelSeen_[kComplete] = true;
      if (tripOpen_) {
        current_.city = textOf(screen, w.currentCity, w.complete);
        current_.destination = textOf(screen, w.endCity, w.complete);
        current_.jobFees.push_back(amount(screen, w.jobFee, w.complete));
        current_.comfortBonus = amount(screen, w.comfortBonus, w.complete);
        current_.timeBonus = amount(screen, w.timeBonus, w.complete);
        current_.totalPaid += amount(screen, w.total, w.complete);
        // The panel's bonuses are what the countdown and the comfort bar came to.
        current_.timeLeft = static_cast<float>(current_.timeBonus) / 2.f;
        if (lastComfort_ < 0.f) lastComfort_ = std::min(100.f, static_cast<float>(current_.comfortBonus) / 1.75f);
        endTrip(engine, TripEnd::Completed);
      }
    }
    if (finished()) {
      doing_ = "done";
      return;
    }
    if (tap(screen, w.next, w.complete, "Next")) openTrip(engine);
    return;
  }
  panelSeen_[kComplete] = false;

  if (midUp) {
    holdBus(engine);
    if (!panelSeen_[kMid]) {
      panelSeen_[kMid] = true;
      if (tripOpen_) {
        current_.midStops += 1;
        current_.jobFees.push_back(amount(screen, w.midJobFee, w.midStop));
        current_.totalPaid += amount(screen, w.midTotal, w.midStop);
        if (current_.city.empty()) current_.city = textOf(screen, w.midCity, w.midStop);
        if (current_.destination.empty()) current_.destination = textOf(screen, w.midDestination, w.midStop);
        for (const Interruption& i : options_.interruptions) {
          if (i.trip == current_.number && i.afterMidStops == current_.midStops && current_.restarts == 0) interrupt_ = i.action;
        }
      }
    }
    tap(screen, w.continueTrip, w.midStop, "Continue");
    return;
  }
  panelSeen_[kMid] = false;

  if (routesUp) {
    holdBus(engine);
    if (!panelSeen_[kRouteList]) {
      panelSeen_[kRouteList] = true;
      routeRow_ = -1;
    }
    routeListStep(engine, screen);
    return;
  }
  panelSeen_[kRouteList] = false;

  if (screen.showsAny(w.pause)) {
    holdBus(engine);
    if (interrupt_) {
      const bool restart = *interrupt_ == Interruption::Action::Restart;
      if (restart ? tap(screen, w.restart, w.pause, "Restart") : tap(screen, w.home, w.pause, "Home")) {
        interrupt_.reset();
        if (restart) {
          current_.restarts += 1;
          routeChosen_ = false;
        } else {
          endTrip(engine, TripEnd::Abandoned);
        }
      }
    } else {
      tap(screen, w.resume, w.pause, "Resume");
    }
    return;
  }
  if (screen.showsAny(w.loading)) {
    holdBus(engine);
    doing_ = "loading";
    return;
  }
  if (interrupt_ && !finished()) {
    holdBus(engine);
    tap(screen, w.pauseButton, {}, "Pause");
    return;
  }
  if (!tripOpen_) {
    holdBus(engine);
    return;
  }
  eng::SceneObject* bus = findBus(engine.scene());
  if (!bus) return;
  driveStep(engine, screen, *bus, dt);
}

void Autopilot::routeListStep(eng::Engine&, const Screen& screen) {
  const TripWords& w = options_.words.trip;
  if (cooldown_ > 0) return;
  const std::vector<const SeenButton*> rows = routeRows(screen, w);
  if (rows.empty()) {
    doing_ = "no route to tap";
    return;
  }
  const std::vector<bool> locked = lockedRows(screen, w, rows);
  if (unlockRefused_.size() < rows.size()) unlockRefused_.resize(rows.size(), false);
  if (screen.showsText(w.notEnoughCash) && routeRow_ >= 0 && routeRow_ < static_cast<int>(rows.size())) {
    unlockRefused_[static_cast<std::size_t>(routeRow_)] = true;
    routeRow_ = -1;
  }
  if (routeRow_ < 0) {
    const auto open = [&](std::size_t i) {
      return !locked[i] || (options_.unlockRoutes && !unlockRefused_[i]);
    };
    const int wanted = options_.route - 1;
    if (wanted >= 0 && wanted < static_cast<int>(rows.size()) && open(static_cast<std::size_t>(wanted))) {
      routeRow_ = wanted;
    } else {
      std::vector<int> choices;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (open(i)) choices.push_back(static_cast<int>(i));
      }
      // The first route is always open; an all-locked list still gets a try.
      routeRow_ = choices.empty() ? 0 : choices[static_cast<std::size_t>(pick(static_cast<int>(choices.size())))];
    }
  }
  const SeenButton* row = rows[static_cast<std::size_t>(routeRow_)];
  if (tap(row, locked[static_cast<std::size_t>(routeRow_)] ? "unlock a route" : "a route")) {
    if (!locked[static_cast<std::size_t>(routeRow_)] && tripOpen_) {
      current_.route = routeRow_ + 1;
      routeChosen_ = true;
    }
  }
}

// --- driving ---------------------------------------------------------------------------------

void Autopilot::driveStep(eng::Engine& engine, const Screen& screen, eng::SceneObject& bus, float dt) {
  auto* vehicle = bus.getComponent<eng::VehicleController>();
  if (!geometryKnown_) {
    driver_.setGeometry(readGeometry(bus));
    planner_.setTurnRadius(Planner::turnRadiusFor(driver_.geometry()));
    geometryKnown_ = true;
  }
  const BusState state = readBus(bus);
  const bool jumped = glm::length(state.position - lastBus_) > kJumpMetres;
  lastBus_ = state.position;
  // Without the controls (the driver's walk, boarding, a drop) there is nothing to drive.
  if (!vehicle || !vehicle->isActiveAndEnabled()) {
    setControls(bus, driver_.hold());
    doing_ = "waiting for the controls";
    if (jumped) driver_.clear();
    return;
  }

  const bool boarded = routeChosen_ && current_.route > 0;
  if (options_.mischief != Mischief::None && boarded) {
    bool startWaiting = false;
    for (const SeenStop& s : seeStops(engine.scene())) startWaiting |= s.kind == StopKind::Start && s.waiting;
    if (!startWaiting) {
      mischiefStep(bus, dt);
      return;
    }
  }

  const std::vector<SeenStop> stops = seeStops(engine.scene());
  if (options_.driver == DriverKind::Guided) {
    if (jumped) driver_.clear();
    if (!guided_.steer(screen, state, stops, driver_, dt)) {
      setControls(bus, driver_.hold());
      doing_ = "no guidance on screen";
      return;
    }
    followTraffic(engine, bus, state, dt);
    doing_ = "following the guidance: " + guided_.seen().line;
    return;
  }
  // The stop to make for: the first stop while it waits, then the mid stops still waiting
  // (nearest drive first), then the final stop.
  const SeenStop* next = nullptr;
  for (const SeenStop& s : stops) {
    if (s.kind == StopKind::Start && s.waiting) next = &s;
  }
  if (!next) {
    std::vector<std::uint64_t> mids;
    for (const SeenStop& s : stops) {
      if (s.kind == StopKind::Mid && s.waiting) mids.push_back(s.object.id());
    }
    const bool same = mids == waitingMids_;
    waitingMids_ = mids;
    if (!mids.empty()) {
      if (same && target_) {
        for (const SeenStop& s : stops) {
          if (s.object == target_ && s.kind == StopKind::Mid && s.waiting) next = &s;
        }
      }
      if (!next) {
        float best = std::numeric_limits<float>::infinity();
        for (const SeenStop& s : stops) {
          if (s.kind != StopKind::Mid || !s.waiting) continue;
          const auto path = planner_.plan({state.position, state.heading}, s.place);
          const float length = path ? path->length() : glm::length(s.place.position - state.position) * 3.f;
          if (length < best) {
            best = length;
            next = &s;
          }
        }
      }
    }
  }
  if (!next) {
    // A final stop keeps its green box hidden after its first drop-off: it is the stop out in
    // the street that counts.
    for (const SeenStop& s : stops) {
      if (s.kind == StopKind::Finish && (s.waiting || !next)) next = &s;
    }
  }
  if (!next) {
    setControls(bus, driver_.hold());
    doing_ = "no stop to drive to";
    return;
  }

  const bool newTarget = !(target_ == next->object.get());
  if (newTarget || jumped || !driver_.hasPath() || driver_.offPath() > kLostMetres || arrivedFor_ > kArrivalPatience) {
    target_ = next->object;
    content::Place at = next->place;
    if (next->kind != StopKind::Start) at.position -= content::headingVector(at.heading) * kStandShort;
    auto path = planner_.plan({state.position, state.heading}, at);
    driver_.setPath(path ? std::move(*path) : Planner::straightLine(state.position, at.position));
    arrivedFor_ = 0.f;
  }
  if (!followTraffic(engine, bus, state, dt)) return;
  doing_ = next->kind == StopKind::Start ? "driving to the first stop"
           : next->kind == StopKind::Mid ? "driving to a mid stop"
                                         : "driving to the final stop";
}

bool Autopilot::followTraffic(eng::Engine& engine, eng::SceneObject& bus, const BusState& state, float dt) {
  std::vector<Obstacle> around = seeTraffic(engine.scene());
  const std::vector<Obstacle> people = seePeople(engine.scene(), &bus);
  // Nobody drives off while someone is stepping off right beside the bus (it may still be rolling
  // from before the stop took it); after a few seconds the bus edges past at walking pace.
  if (state.speed < kBesideSpeed && anyoneBeside(state, driver_.geometry(), people)) {
    setControls(bus, driver_.hold());
    doing_ = "waiting for passengers to step clear";
    return false;
  }
  around.insert(around.end(), people.begin(), people.end());
  if (const auto line = stopLine(engine.scene(), state)) around.push_back(*line);
  signalTurn(engine.scene(), dt);
  setControls(bus, driver_.step(state, around, dt));
  arrivedFor_ = driver_.arrived() ? arrivedFor_ + dt : 0.f;
  return true;
}

std::optional<Obstacle> Autopilot::stopLine(const eng::Scene& scene, const BusState& state) {
  if (!lights_) lights_ = eng::Handle<game::TrafficLights>(scene.findObjectOfType<game::TrafficLights>());
  const game::TrafficLights* lights = lights_.get();
  if (!lights) return std::nullopt;
  const glm::vec3 forward = content::headingVector(state.heading);
  const game::JunctionAhead next = lights->ahead(state.position, forward, kLightRange, true);
  if (next.junction < 0) return std::nullopt;
  const game::Light light = lights->lightFor(next.junction, next.road);
  const float frontGap = next.metres - content::kStopLineBack - driver_.geometry().halfLength;
  const float toJunction = next.metres - driver_.geometry().halfLength;  // front to the junction
  if (light == game::Light::Green || toJunction < 0.f) return std::nullopt;
  // On amber, a bus too close to stop in comfort goes on through, if it gets there in time.
  if (light == game::Light::Amber && frontGap < state.speed * state.speed / (2.f * kAmberDecel) &&
      toJunction < state.speed * (lights->plan.untilChange(next.junction, next.road, scene.engine().time().time()) - kAmberSpare)) {
    return std::nullopt;
  }
  // The front stops at the painted line, short of the crossing for people on foot.
  Obstacle line;
  line.halfSize = {1.8f, 0.5f};
  line.position = state.position + forward * (next.metres - content::kStopLineBack + driver_.tuning().followGap + line.halfSize.y);
  line.heading = state.heading;
  return line;
}

void Autopilot::signalTurn(const eng::Scene& scene, float dt) {
  signalWait_ = std::max(0.f, signalWait_ - dt);
  if (!signals_) signals_ = eng::Handle<game::TurnSignals>(scene.findObjectOfType<game::TurnSignals>());
  game::TurnSignals* signals = signals_.get();
  if (!signals || !driver_.hasPath() || signalWait_ > 0.f) return;
  // The next bend of the drive that turns the bus round a corner.
  using Side = game::TurnSignals::Side;
  const Path& path = driver_.path();
  const glm::vec3 now = path.directionAt(driver_.progress());
  Side wanted = Side::None;
  for (float ahead = 5.f; ahead <= kSignalAhead && wanted == Side::None; ahead += 5.f) {
    const glm::vec3 then = path.directionAt(driver_.progress() + ahead);
    const float turned = std::atan2(now.z * then.x - now.x * then.z, glm::dot(now, then)) * 180.f / 3.14159265f;
    if (std::fabs(turned) >= kSignalTurn) wanted = turned > 0.f ? Side::Right : Side::Left;
  }
  const Side shown = signals->side();
  if (shown == wanted) return;
  // One press puts a side on (or the other side over to it); a press on the side shown takes it off.
  const Side press = wanted != Side::None ? wanted : shown;
  const eng::Image* arrow = (press == Side::Left ? signals->leftLamp : signals->rightLamp).get();
  eng::Button* button = arrow ? arrow->object().getComponent<eng::Button>() : nullptr;
  auto* ui = button ? button->engine().findService<eng::UiSystem>() : nullptr;
  if (ui) ui->pressButton(*button);
  signalWait_ = kSignalPresses;
}

void Autopilot::mischiefStep(eng::SceneObject& bus, float dt) {
  const BusState state = readBus(bus);
  if (options_.mischief == Mischief::IdleAfterBoarding) {
    setControls(bus, driver_.hold());
    doing_ = "idling";
    return;
  }
  // Ramming: at the nearest building, back off, and again.
  eng::VehicleControls c;
  doing_ = "ramming";
  switch (ram_) {
    case Ram::Charge: {
      if (!driver_.hasPath() || target_) {
        target_.reset();
        const content::Box* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const content::Box& b : map_.buildings) {
          const float d = glm::length(glm::vec3(b.center.x, 0.f, b.center.z) - state.position);
          if (d < best) {
            best = d;
            nearest = &b;
          }
        }
        if (!nearest) {
          setControls(bus, driver_.hold());
          return;
        }
        // Aim well past the wall so the bus is still at speed when it meets it.
        const glm::vec3 at(nearest->center.x, 0.f, nearest->center.z);
        driver_.setPath(Planner::straightLine(state.position, at + glm::normalize(at - state.position) * 50.f));
        ramComfort_ = lastComfort_;
      }
      c = driver_.step(state, {}, dt);
      // Set to reverse from the last backing off: the controller selects forward first.
      if (state.travelDirection > 0) {
        c.brake = 0.f;
        c.throttle = 1.f;
      }
      // The comfort bar drops at each hit: back off and go again.
      if (lastComfort_ < ramComfort_ - 0.5f && state.speed < 3.f) {
        ram_ = Ram::Release;
        ramTimer_ = 0.f;
        c = {};
      }
      break;
    }
    case Ram::Release:  // both pedals up at a standstill, so that the brake picks reverse
      if (std::fabs(state.forwardSpeed) < 0.2f) ramTimer_ += dt;
      if (ramTimer_ > 0.2f) {
        ram_ = Ram::SelectReverse;
        ramTimer_ = 0.f;
      }
      break;
    case Ram::SelectReverse:
      c.brake = 1.f;
      ramTimer_ += dt;
      if (state.travelDirection < 0) {
        ram_ = Ram::Back;
        ramTimer_ = kBackSeconds;
      } else if (ramTimer_ > 2.f) {
        ram_ = Ram::Release;
        ramTimer_ = 0.f;
      }
      break;
    case Ram::Back:  // in reverse the brake pedal drives backwards
      c.brake = 0.8f;
      ramTimer_ -= dt;
      if (ramTimer_ <= 0.f) ram_ = Ram::Halt;
      break;
    case Ram::Halt:
      c.throttle = 1.f;  // brakes while in reverse
      if (std::fabs(state.forwardSpeed) < 0.2f) {
        ram_ = Ram::Charge;
        driver_.clear();
      }
      break;
  }
  setControls(bus, c);
}

}  // namespace autopilot
