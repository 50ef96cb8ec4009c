#include "autopilot/bus_driver.h"

#include <algorithm>
#include <cmath>

#include "data/next_stop.h"
#include "platform/scene/engine.h"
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
  setControls(bus, driver_.step(state, around, dt));
  arrivedFor_ = driver_.arrived() ? arrivedFor_ + dt : 0.f;
  return true;
}

}  // namespace autopilot
