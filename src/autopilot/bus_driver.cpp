#include "autopilot/bus_driver.h"

#include <algorithm>
#include <cmath>

#include "data/next_stop.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"

namespace autopilot {

namespace {

// The bus has jumped (a restart put it back at the start): plan afresh.
constexpr float kJumpMetres = 15.f;
// Further than this from the drive line: plan afresh from where the bus is.
constexpr float kLostMetres = 8.f;
// Standing at the end of a drive for this long without the stop taking the bus: try again.
constexpr float kArrivalPatience = 6.f;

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

content::StopTag tagOf(StopKind kind) {
  switch (kind) {
    case StopKind::Start: return content::StopTag::Start;
    case StopKind::Mid: return content::StopTag::Mid;
    case StopKind::Finish: return content::StopTag::Finish;
  }
  return content::StopTag::Mid;
}

}  // namespace

void setControls(eng::SceneObject& bus, const eng::VehicleControls& controls) {
  if (auto* vehicle = bus.getComponent<eng::VehicleController>()) vehicle->controls() = controls;
}

BusDriver::BusDriver(const content::World& map, const AutopilotOptions& options)
    : planner_(map),
      driver_({}, options.driver == DriverKind::Cautious ? cautiousTuning(options.tuning) : options.tuning) {}

void BusDriver::sceneChanged() {
  driver_.clear();
  target_.reset();
  waitingMids_.clear();
  lights_.reset();
  signals_.reset();
  signalWait_ = 0.f;
  geometryKnown_ = false;
}

void BusDriver::holdBus(eng::Engine& engine) {
  if (eng::SceneObject* bus = findBus(engine.scene())) setControls(*bus, driver_.hold());
}

std::optional<BusState> BusDriver::takeWheel(eng::SceneObject& bus, std::string& doing) {
  auto* vehicle = bus.getComponent<eng::VehicleController>();
  if (!geometryKnown_) {
    driver_.setGeometry(readGeometry(bus));
    planner_.setTurnRadius(Planner::turnRadiusFor(driver_.geometry()));
    geometryKnown_ = true;
  }
  const BusState state = readBus(bus);
  jumped_ = glm::length(state.position - lastBus_) > kJumpMetres;
  lastBus_ = state.position;
  if (!vehicle || !vehicle->isActiveAndEnabled()) {
    setControls(bus, driver_.hold());
    doing = "waiting for the controls";
    if (jumped_) driver_.clear();
    return std::nullopt;
  }
  return state;
}

void BusDriver::drive(eng::Engine& engine, const Screen& screen, eng::SceneObject& bus, const BusState& state,
                      float dt, DriverKind kind, std::string& doing) {
  const std::vector<SeenStop> stops = seeStops(engine.scene());
  if (kind == DriverKind::Guided) {
    if (jumped_) driver_.clear();
    if (!guided_.steer(screen, state, stops, driver_, dt)) {
      setControls(bus, driver_.hold());
      doing = "no guidance on screen";
      return;
    }
    followTraffic(engine, bus, state, dt, doing);
    doing = "following the guidance: " + guided_.seen().line;
    return;
  }
  const SeenStop* next = chooseStop(stops, state);
  if (!next) {
    setControls(bus, driver_.hold());
    doing = "no stop to drive to";
    return;
  }

  const bool newTarget = !(target_ == next->object.get());
  if (newTarget || jumped_ || !driver_.hasPath() || driver_.offPath() > kLostMetres || arrivedFor_ > kArrivalPatience) {
    target_ = next->object;
    content::Place at = next->place;
    if (next->kind != StopKind::Start) at.position -= content::headingVector(at.heading) * kStandShort;
    auto path = planner_.plan({state.position, state.heading}, at);
    driver_.setPath(path ? std::move(*path) : Planner::straightLine(state.position, at.position));
    arrivedFor_ = 0.f;
  }
  if (!followTraffic(engine, bus, state, dt, doing)) return;
  doing = next->kind == StopKind::Start ? "driving to the first stop"
          : next->kind == StopKind::Mid ? "driving to a mid stop"
                                        : "driving to the final stop";
}

const SeenStop* BusDriver::chooseStop(const std::vector<SeenStop>& stops, const BusState& state) {
  const auto waitingMid = [](const SeenStop& s) { return s.kind == StopKind::Mid && s.waiting; };
  const bool firstStopWaits =
      std::any_of(stops.begin(), stops.end(), [](const SeenStop& s) { return s.kind == StopKind::Start && s.waiting; });
  // While the same mid stops wait, the one driven for stays the one; when they change, the
  // nearest drive goes first.
  bool keepTarget = false;
  if (!firstStopWaits) {
    std::vector<std::uint64_t> mids;
    for (const SeenStop& s : stops) {
      if (waitingMid(s)) mids.push_back(s.object.id());
    }
    const bool same = mids == waitingMids_;
    waitingMids_ = mids;
    keepTarget = same && target_ &&
                 std::any_of(stops.begin(), stops.end(), [&](const SeenStop& s) { return waitingMid(s) && s.object == target_; });
  }
  std::vector<content::StopSighting> seen;
  seen.reserve(stops.size());
  for (const SeenStop& s : stops) {
    float rank = 0.f;
    if (!firstStopWaits && waitingMid(s)) {
      if (keepTarget) {
        rank = s.object == target_ ? 0.f : 1.f;
      } else {
        const auto path = planner_.plan({state.position, state.heading}, s.place);
        rank = path ? path->length() : glm::length(s.place.position - state.position) * 3.f;
      }
    }
    seen.push_back({tagOf(s.kind), s.waiting, rank});
  }
  const std::optional<std::size_t> next = content::nextStop(seen);
  return next ? &stops[*next] : nullptr;
}

bool BusDriver::followTraffic(eng::Engine& engine, eng::SceneObject& bus, const BusState& state, float dt,
                              std::string& doing) {
  std::vector<Obstacle> around = seeTraffic(engine.scene());
  const std::vector<Obstacle> people = seePeople(engine.scene(), &bus);
  // Nobody drives off while someone is stepping off right beside the bus (it may still be rolling
  // from before the stop took it); after a few seconds the bus edges past at walking pace.
  if (state.speed < kBesideSpeed && anyoneBeside(state, driver_.geometry(), people)) {
    setControls(bus, driver_.hold());
    doing = "waiting for passengers to step clear";
    return false;
  }
  around.insert(around.end(), people.begin(), people.end());
  if (const auto line = stopLine(engine.scene(), state)) around.push_back(*line);
  signalTurn(engine.scene(), dt);
  setControls(bus, driver_.step(state, around, dt));
  arrivedFor_ = driver_.arrived() ? arrivedFor_ + dt : 0.f;
  return true;
}

std::optional<Obstacle> BusDriver::stopLine(const eng::Scene& scene, const BusState& state) {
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

void BusDriver::signalTurn(const eng::Scene& scene, float dt) {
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

}  // namespace autopilot
