#include "passengers/bus_stop.h"

#include "bus/player_controller.h"
#include "passengers/passenger_controller.h"
#include "passengers/passenger_random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/player_tag.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"

namespace game {

namespace {
using ObjectList = std::vector<eng::Handle<eng::SceneObject>>;

PassengerController* walker(const eng::Handle<eng::SceneObject>& passenger) {
  eng::SceneObject* o = passenger.get();
  return o ? o->getComponent<PassengerController>() : nullptr;
}

/// The bus behind `other`: a collider on the object tagged "Player", or a solid part of the
/// body of that object. Trigger volumes the bus carries (its waypoints) do not count.
eng::SceneObject* playerObjectOf(eng::Collider& other) {
  if (other.object().compareTag(eng::kPlayerTag)) return &other.object();
  if (other.isTrigger()) return nullptr;
  eng::Rigidbody* body = other.attachedRigidbody();
  if (body && body->object().compareTag(eng::kPlayerTag)) return &body->object();
  return nullptr;
}
}  // namespace

const eng::CallTable& BusStop::callTable() const {
  static const auto table = eng::makeCallTable<BusStop>({
      {"SitPessenger", &BusStop::SitPessenger},
      {"PessengerDroped", &BusStop::PessengerDroped},
      {"DestroyMidStopPassengers", &BusStop::DestroyMidStopPassengers},
  });
  return table;
}

bool BusStop::isMid() const { return object().compareTag(kMidTag); }

PlayerController* BusStop::bus() const {
  eng::SceneObject* o = player.get();
  return o ? o->getComponent<PlayerController>() : nullptr;
}

bool BusStop::holdsBoarding() const {
  return player && psg.size() >= static_cast<std::size_t>(kStandingPassengers + kExtraPassengers);
}

// --- Requests from the bus -------------------------------------------------------------------

void BusStop::ActivePlayers(const ObjectList& wayPoints, const ObjectList& seats) {
  isPessengerGenrate = true;
  tempList = wayPoints;
  seatsList = seats;
  // A new carry begins: its passengers have not been hidden yet. Without this a stop that
  // hid one trip's passengers would ignore the bus's drop signal on every later trip.
  isPessengersDroped = false;
}

void BusStop::DropPessenger(const ObjectList& Pessengers) {
  dropPessenger = true;
  isPessengersDroped = false;
  psg = Pessengers;
  // A final stop never hears a reset (it is hidden on restart, and the pick-up stop takes the
  // next-trip flag), so a new list starts its own count; otherwise a second trip to the same
  // final stop would never walk its passengers out.
  count = 0;
}

void BusStop::DropPessengerAtMidStop(const ObjectList& wayPoints) {
  newCount = 0;
  newWayPoints = wayPoints;
  newPsg.clear();
  eng::SceneObject* spawn = kMidStopSpawnWaypoint < static_cast<int>(newWayPoints.size())
                                ? newWayPoints[kMidStopSpawnWaypoint].get()
                                : nullptr;
  if (!spawn) {
    log().error("Mid-stop drop at '" + object().name() + "' needs at least three waypoints; nobody steps out");
    return;
  }
  glm::vec3 p = spawn->transform().position() - glm::vec3(0.f, kMidStopDrop, 0.f);
  for (int i = 0; i < kExtraPassengers; ++i) {
    if (eng::SceneObject* copy = spawnCopy(p, spawn->transform().rotation())) newPsg.push_back(copy->handle());
    p.x += kMidStopStepX;
    p.z += kMidStopStepZ;
  }
  isMidStop = true;
}

// --- Delayed calls ---------------------------------------------------------------------------

void BusStop::SitPessenger() {
  for (const auto& p : psg) {
    if (auto* w = walker(p)) w->currentWaypoint = PassengerController::kSitDown;
  }
}

void BusStop::PessengerDroped() {
  for (const auto& p : psg) {
    if (eng::SceneObject* o = p.get()) o->setActive(false);
  }
  isPessengersDroped = true;
}

void BusStop::DestroyMidStopPassengers() {
  for (const auto& p : newPsg) {
    if (eng::SceneObject* o = p.get()) scene().destroy(*o);
  }
  newPsg.clear();
}

// --- Engine callbacks ------------------------------------------------------------------------

void BusStop::start() {
  psg.clear();
  eng::SceneObject* side = object().child(0);
  Side = side ? side->handle() : eng::Handle<eng::SceneObject>();
}

void BusStop::onDisable() { psg.clear(); }

void BusStop::onTriggerStay(eng::Collider& other) {
  if (isMid() || !isPlayer) return;
  if (eng::SceneObject* bus = playerObjectOf(other)) {
    player = bus->handle();
    isPlayer = false;
  }
}

void BusStop::onTriggerExit(eng::Collider& other) {
  if (isMid()) return;
  eng::SceneObject* busObject = playerObjectOf(other);
  if (!busObject) return;
  if (auto* controller = busObject->getComponent<PlayerController>()) controller->allPessengerList = psg;
}

void BusStop::update() {
  PlayerController* b = bus();

  // 1. Hide the passengers some seconds after the bus signals their drop.
  if (b && b->isPessengerDrooped && !isPessengersDroped) {
    invoke("PessengerDroped", kHideDelay);
    b->isPessengerDrooped = false;
  }

  // 2. Seating: held on the seats every frame while the bus says so, so they ride along.
  if (b && b->sitPessenger) {
    eng::Transform& busTransform = b->transform();
    for (std::size_t i = 0; i < psg.size(); ++i) {
      eng::SceneObject* passenger = psg[i].get();
      eng::SceneObject* seat = i < seatsList.size() ? seatsList[i].get() : nullptr;
      if (!passenger || !seat) continue;
      passenger->transform().setPosition(seat->transform().position());
      passenger->transform().setRotation(seat->transform().rotation());
      if (loopClose) {
        if (auto* w = passenger->getComponent<PassengerController>()) w->currentWaypoint = PassengerController::kWaitingInSeat;
      }
      passenger->transform().setParent(&busTransform, true);
    }
    loopClose = false;
    if (isInvokeSit) {
      invoke("SitPessenger", kSitDelay);
      isInvokeSit = false;
    }
  }

  // 3. Resets for a restarted or a next trip.
  pollReset(keys::Restart, &BusStop::RestartLevel);
  if (!isActiveAndEnabled()) return;  // a next-trip reset may hide this very stop
  pollReset(keys::NewPlay, &BusStop::NextLevel);
  if (!isActiveAndEnabled()) return;

  // 4. Boarding: three copies join the standing passengers, then all walk in.
  if (isPessengerGenrate) {
    psg.clear();
    psg.insert(psg.end(), PessengerArr.begin(), PessengerArr.end());
    const eng::Transform& side = Side ? Side->transform() : transform();
    glm::vec3 p = side.position();
    for (int i = 0; i < kExtraPassengers; ++i) {
      if (eng::SceneObject* copy = spawnCopy(p, side.rotation())) psg.push_back(copy->handle());
      p.x += kBoardingStepX;
      p.z += kBoardingStepZ;
    }
    isPessengerGenrate = false;
    isMoving = true;
  }
  if (isMoving && count < static_cast<int>(psg.size())) {
    for (const auto& p : psg) {
      if (auto* w = walker(p)) w->MovementTowardbus(tempList);
      ++count;
    }
    isMoving = false;
  }

  // 5. Mid-stop drop; the final-stop rule waits for the next frame.
  if (isMidStop && newCount < static_cast<int>(newPsg.size())) {
    fillStopSide();
    if (newCount == 0 && loopClose) {
      for (const auto& p : newPsg) {
        if (auto* w = walker(p)) w->currentWaypoint = PassengerController::kMidStopWalkOutWaypoint;
      }
    }
    for (const auto& p : newPsg) {
      if (auto* w = walker(p)) w->MovementOutwardFromBusAtMidStop(stopSide, newWayPoints);
      ++newCount;
    }
    isMidStop = false;
    invoke("DestroyMidStopPassengers", kDestroyMidStopDelay);
    return;
  }

  // 6. Final-stop drop: everybody walks out once.
  if (dropPessenger && count < static_cast<int>(psg.size())) {
    fillStopSide();
    if (count == 0 && loopClose) {
      for (const auto& p : psg) {
        if (auto* w = walker(p)) w->currentWaypoint = PassengerController::kFirstWalkOutWaypoint;
      }
    }
    for (const auto& p : psg) {
      if (auto* w = walker(p)) w->MovementOutwardFromBus(stopSide);
      ++count;
    }
    dropPessenger = false;
  }
}

// --- Resets ----------------------------------------------------------------------------------

void BusStop::pollReset(std::string_view flag, void (BusStop::*reset)()) {
  if (isMid() || store().read(flag) != 1) return;
  if (!holdsBoarding()) {
    // Several stops are active when the flag is raised (the finished route's final stop, the
    // next city's first stop); the one that holds the boarded passengers must do the reset,
    // whichever runs first.
    for (BusStop* other : scene().findObjectsOfType<BusStop>()) {
      if (other != this && other->isActiveAndEnabled() && !other->isMid() && other->holdsBoarding()) return;
    }
  }
  (this->*reset)();
}

void BusStop::RestartLevel() {
  store().write(keys::Restart, 0);
  resetPassengers();
}

void BusStop::NextLevel() {
  store().write(keys::NewPlay, 0);
  const bool boarded = holdsBoarding();
  resetPassengers();
  if (boarded) hidePreviousTrip();
}

void BusStop::resetPassengers() {
  count = 0;
  // A stop that has not boarded has nothing to put back.
  if (!holdsBoarding()) return;
  if (PlayerController* b = bus()) b->sitPessenger = false;

  eng::SceneObject* group = pessengerParent.get();
  for (int i = 0; i < kStandingPassengers; ++i) {
    eng::SceneObject* passenger = psg[static_cast<std::size_t>(i)].get();
    if (!passenger || !group) continue;
    passenger->transform().setParent(&group->transform(), true);
    // The waiting place is looked up after the re-parenting, as the scene lays the group out.
    if (eng::SceneObject* place = group->child(i)) {
      passenger->transform().setPosition(place->transform().position());
      passenger->transform().setRotation(place->transform().rotation());
    }
  }
  for (int i = 0; i < kStandingPassengers; ++i) {
    eng::SceneObject* passenger = psg[static_cast<std::size_t>(i)].get();
    if (!passenger) continue;
    if (auto* rb = passenger->getComponent<eng::Rigidbody>()) {
      rb->setKinematic(false);
      rb->setUseGravity(true);
      // Put down at the waiting place at rest, not with the pace of a walk it was taken from.
      rb->setVelocity(glm::vec3(0.f));
      rb->setAngularVelocity(glm::vec3(0.f));
    }
    if (auto* box = passenger->getComponent<eng::BoxCollider>()) {
      box->setTrigger(false);
      box->setEnabled(true);
    }
    if (auto* w = passenger->getComponent<PassengerController>()) w->standAtWaitingPlace();
    passenger->setActive(true);
  }
  for (std::size_t i = kStandingPassengers; i < psg.size(); ++i) {
    if (eng::SceneObject* extra = psg[i].get()) scene().destroy(*extra);
  }
  psg.clear();
}

void BusStop::hidePreviousTrip() {
  GameController* gc = gameController.get();
  if (!gc) {
    log().warning("Bus stop '" + object().name() + "' has no level controller; the last trip's stops stay shown");
    return;
  }
  const std::int32_t oldCity = store().read(keys::OldCity);
  const std::int32_t oldPath = store().read(keys::OldPath);
  const std::int32_t currentCity = store().read(keys::CurrentLevel) - 1;

  // Saved indices come from the store and may be damaged: check them against the lists.
  if (oldCity >= 0 && oldCity < static_cast<std::int32_t>(gc->pessengerPickPoints.size())) {
    // The next trip may start from the same city; its first stop was just shown again.
    eng::SceneObject* pick = gc->pessengerPickPoints[static_cast<std::size_t>(oldCity)].get();
    if (pick && oldCity != currentCity) pick->setActive(false);
  } else {
    log().warning("Saved \"OldCity\" " + std::to_string(oldCity) + " names no first stop; it stays shown");
  }

  const bool cityKnown = oldCity >= 0 && oldCity < static_cast<std::int32_t>(gc->cities.size());
  const auto& routes = cityKnown ? gc->cities[static_cast<std::size_t>(oldCity)].cityPath : std::vector<CityPaths>{};
  if (oldPath >= 0 && oldPath < static_cast<std::int32_t>(routes.size())) {
    if (eng::SceneObject* drop = routes[static_cast<std::size_t>(oldPath)].pessengerDropPoint.get()) drop->setActive(false);
  } else {
    log().warning("Saved \"OldCity\" " + std::to_string(oldCity) + " and \"OldPath\" " + std::to_string(oldPath) +
                  " name no route; its final stop stays shown");
  }
}

// --- Helpers ---------------------------------------------------------------------------------

eng::SceneObject* BusStop::spawnCopy(glm::vec3 position, glm::quat rotation) {
  if (PessengerArr.empty()) {
    log().error("Bus stop '" + object().name() + "' has no passengers to copy");
    return nullptr;
  }
  eng::SceneObject* original = PessengerArr[static_cast<std::size_t>(randomIndex(static_cast<int>(PessengerArr.size())))].get();
  if (!original) return nullptr;
  return &scene().instantiate(*original, position, rotation);
}

void BusStop::fillStopSide() {
  stopSide.clear();
  for (int i = 0; i < 3; ++i) {
    if (eng::SceneObject* place = object().child(i)) stopSide.push_back(place->handle());
  }
}

}  // namespace game
