/*
 * Runs the bus through a trip: trigger contacts record which stop the body is in, and either
 * standing still there or parking close and square to it starts that stop's sequence. A sequence
 * takes the controls away, opens the door and raises a flag (go, goAgain or midStopUnderway) that
 * update() turns into timed calls or a later clean-up. pickDropCount is the shared latch: above 0,
 * the current stop has been dealt with, until the bus leaves it. The saved RouteSelected value
 * decides what the start stop does. Collisions lower the comfort, and at 0 the level fails.
 */
#include "bus/player_controller.h"

#include <glm/glm.hpp>

#include "bus/driver.h"
#include "passengers/bus_stop.h"
#include "platform/anim/animation_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"

namespace game {

namespace {

// Boarding timeline, from the frame that schedules it.
constexpr double kBoardFadeOn = 12.0;
constexpr double kBoardSit = 15.0;
constexpr double kBoardFadeOff = 15.0;
constexpr double kBoardDoorClose = 17.2;
constexpr double kBoardControl = 20.7;
// Drop-off timeline.
constexpr double kDropFadeOn = 2.0;
constexpr double kDropFadeOff = 6.0;
constexpr double kDropDoorClose = 10.2;
// Completion after the drop-off starts: by the stay rule, and by the parking rule.
constexpr double kCompleteAtRest = 2.0;
// Both fall before kDropFadeOff, so the result is called up before the drop-off's fade starts to
// clear.
constexpr double kCompleteParked = 5.0;
// Intro, from the frame the bus sees the driver at the door.
constexpr double kIntroDoorClose = 5.0;
constexpr double kIntroControl = 8.7;

// Marker (green box) child of each kind of stop.
constexpr int kStartMarker = 1;
constexpr int kFinishMarker = 0;
constexpr int kMidMarker = 0;

void hideChild(eng::SceneObject& stop, int index) {
  if (eng::SceneObject* marker = stop.child(index)) marker->setActive(false);
}

void setBool(const eng::Handle<eng::AnimationController>& anim, const char* name, bool value) {
  if (anim) anim->setBool(name, value);
}

void setVehicleEnabled(eng::SceneObject& bus, bool enabled) {
  // These helpers do nothing when the component or service is absent, so callers need no checks of
  // their own.
  if (auto* vehicle = bus.getComponent<eng::VehicleController>()) vehicle->setEnabled(enabled);
}

void setKinematic(eng::SceneObject& bus, bool kinematic) {
  if (auto* body = bus.getComponent<eng::Rigidbody>()) body->setKinematic(kinematic);
}

void setAudioPaused(eng::Engine& engine, bool paused) {
  if (auto* audio = engine.findService<eng::AudioSystem>()) audio->setPaused(paused);
}

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------

void PlayerController::onEnable() {
  isFailed = false;
  pessengerComfort = 100.f;
  pickDropCount = 0;
  clearStops();
  // A re-enabled bus starts a new trip: its mid stops may be served again.
  servedMidStops.clear();
  // 0 means no route chosen yet, which makes FirstStop ask for one.
  store().write(keys::RouteSelected, 0);
}

void PlayerController::start() {
  if (!store().hasKey(keys::Instruction)) store().write(keys::Instruction, 1);
  pessengerComfort = 100.f;
  allPessengerList.clear();
  // While this handle is set the trip counts as being in its intro; showControl() clears it.
  driver = scene().findObjectOfType<Driver>();
  store().write(keys::RouteSelected, 0);
}

// onCollisionEnter charges this sample instead of the speed at contact, which the impact may
// already have changed.
void PlayerController::fixedUpdate() { impactSpeed = speed(); }

void PlayerController::update() {
  // Runs first, so a go or goAgain flag it raises is scheduled in this same frame.
  ParkingRule();

  // isFailed keeps the failure screen to one call, since comfort stays at or below 0 on later
  // frames.
  if (pessengerComfort <= 0.f && !isFailed) {
    isFailed = true;
    if (GameManager* gm = gameManager()) gm->showLevelFailed();
  }

  // The flag is lowered at once, so the timeline is scheduled a single time. All delays count from
  // this frame: the door shuts at 17.2 s and the controls return at 20.7 s.
  if (go) {
    invoke("FadeCameraOn", kBoardFadeOn);
    invoke("PessengerSit", kBoardSit);
    invoke("FadeCameraOff", kBoardFadeOff);
    invoke("BusDoorClose", kBoardDoorClose);
    invoke("showControl", kBoardControl);
    go = false;
  }

  // LevelCompleted is not scheduled here; FinalStop() has already done so, with a delay that
  // depends on which rule began the drop-off.
  if (goAgain) {
    invoke("FadeCameraOn", kDropFadeOn);
    isPessengerDrooped = true;
    invoke("FadeCameraOff", kDropFadeOff);
    invoke("BusDoorClose", kDropDoorClose);
    goAgain = false;
  }

  // The driver raises this on reaching the door. Lowering it here keeps the next frame from
  // scheduling the intro's end again.
  if (driver && driver->iSDoorClose) {
    invoke("BusDoorClose", kIntroDoorClose);
    invoke("showControl", kIntroControl);
    driver->iSDoorClose = false;
  }

  // Applied again on each frame of the cut scene, so a camera or vehicle controller switched on
  // meanwhile is switched off again.
  if (iSCutScene) {
    eng::setActiveIfAlive(followCam, false);
    setVehicleEnabled(object(), false);
  } else if (midStopUnderway) {
    // The mid-stop panel has given the controls back: the bus drives off with its door shut
    // and its HUD up.
    midStopUnderway = false;
    BusDoorClose();
    eng::setActiveIfAlive(gamePlayCanvas, true);
  }
}

// --- stops ---------------------------------------------------------------------------------

void PlayerController::clearStops() {
  start_.reset();
  finish.reset();
  mid.reset();
}

bool PlayerController::isStopVolume(const eng::Collider& volume) {
  const eng::SceneObject& stop = volume.object();
  return stop.compareTag(kStartTag) || stop.compareTag(kFinishTag) || stop.compareTag(kMidTag);
}

bool PlayerController::BodyInside(const eng::Collider& volume) const {
  // Without a rigid body or a physics world the bus counts as outside, so no stop can start.
  const auto* body = object().getComponent<eng::Rigidbody>();
  const auto* world = engine().findService<eng::PhysicsWorld>();
  if (!body || !world) return false;
  // Only the solid body: the bus also carries trigger volumes (its boarding waypoints and the
  // driver's point, up to two metres outside it), and passengers ride on bodies of their own.
  for (const eng::Collider* own : object().getComponentsInChildren<eng::Collider>()) {
    if (!own->isTrigger() && own->attachedRigidbody() == body && world->boxesOverlap(*own, volume)) return true;
  }
  return false;
}

bool PlayerController::isCurrentStop(const eng::SceneObject& stop) const {
  return start_.get() == &stop || finish.get() == &stop || mid.get() == &stop;
}

void PlayerController::onTriggerEnter(eng::Collider& other) {
  if (!isStopVolume(other) || !BodyInside(other)) return;
  enterStop(other.object());
}

void PlayerController::enterStop(eng::SceneObject& stop) {
  const bool isStart = stop.compareTag(kStartTag);
  const bool isFinish = stop.compareTag(kFinishTag);
  const bool isMid = stop.compareTag(kMidTag);
  // Keeps at most one stop recorded on entry, since ParkingRule() and CheckAngle() test the three
  // handles in a fixed order.
  if (start_ || finish || mid) clearStops();
  if (isStart) start_ = stop.handle();
  if (isFinish) finish = stop.handle();
  if (isMid) mid = stop.handle();
}

void PlayerController::onTriggerStay(eng::Collider& other) {
  if (!isStopVolume(other)) return;
  eng::SceneObject& stop = other.object();
  // Checked on each contact because a trigger volume of the bus may touch the stop before the body
  // does, or after it has gone.
  if (!BodyInside(other)) {
    // One of the bus's own volumes is still in there, the body is not (any more).
    if (isCurrentStop(stop)) leaveStop(stop);
    return;
  }
  if (stop.compareTag(kStartTag)) {
    start_ = stop.handle();
    // Stay rule: standing still anywhere in the volume is enough, with no test of distance or
    // heading. FirstStop() raises pickDropCount only once it boards, so until a route is chosen
    // this calls it again on each contact.
    if (speed() < kRestSpeed && pickDropCount == 0) FirstStop(stop);
  } else if (stop.compareTag(kFinishTag)) {
    finish = stop.handle();
    if (speed() < kRestSpeed && pickDropCount == 0) FinalStop(stop, kCompleteAtRest);
  } else if (stop.compareTag(kMidTag)) {
    mid = stop.handle();
    if (speed() < kRestSpeed && pickDropCount == 0) MidStop(stop);
  }
}

void PlayerController::onTriggerExit(eng::Collider& other) {
  // Another of the bus's volumes leaving while the body stays is no leaving.
  if (!isStopVolume(other) || BodyInside(other)) return;
  leaveStop(other.object());
}

void PlayerController::leaveStop(eng::SceneObject& stop) {
  if (stop.compareTag(kStartTag)) {
    start_.reset();
    // Releases the latch, so the next stop can start its sequence.
    pickDropCount = 0;
  } else if (stop.compareTag(kFinishTag)) {
    finish.reset();
    pickDropCount = 0;
  } else if (stop.compareTag(kMidTag)) {
    mid.reset();
    pickDropCount = 0;
  }
}

void PlayerController::StartTrigger() {
  if (start_) FirstStop(*start_);
}

void PlayerController::FinishTrigger() {
  // Reached through the heading check, so completion comes 5 s after the drop-off starts instead
  // of the stay rule's 2 s.
  if (finish) FinalStop(*finish, kCompleteParked);
}

void PlayerController::MidTrigger() {
  // A mid stop lets passengers off: only with the bus at rest, never while it rolls past.
  if (mid && speed() < kRestSpeed) MidStop(*mid);
}

void PlayerController::FirstStop(eng::SceneObject& stop) {
  store().write(keys::HitTrigger, 1);
  // A missing key is only set to 0 here; the next call then finds it and opens the route
  // selection.
  if (!store().hasKey(keys::RouteSelected)) {
    store().write(keys::RouteSelected, 0);
    return;
  }
  // The saved value steps through 0 (ask for a route), 1 (chosen, board now) and 2 (boarded). At 2
  // a return to the start stop does nothing, because only 1 gets past the check below.
  const std::int32_t routeSelected = store().read(keys::RouteSelected);
  if (routeSelected == 0) {
    if (GameManager* gm = gameManager()) gm->ShowRouteSelection();
    eng::setActiveIfAlive(gamePlayCanvas, false);
    return;
  }
  if (routeSelected != 1) return;

  hideChild(stop, kStartMarker);
  BusStop* busStop = busStopOf(stop);
  if (busStop) {
    busStop->isPlayer = true;
    busStop->isInvokeSit = true;
  }
  CutScene();
  BusDoorOpen();
  if (busStop) busStop->ActivePlayers(wayPointsList, SeatPositsion);
  // update() picks this up and schedules the boarding timeline.
  go = true;
  store().write(keys::RouteSelected, 2);
  ++pickDropCount;
  // A new trip's passengers are aboard: its mid stops are all still to be served.
  servedMidStops.clear();
}

void PlayerController::FinalStop(eng::SceneObject& stop, double completionDelay) {
  // A stop without a BusStop component still runs the door, fade and completion steps; only the
  // passengers' part is skipped.
  BusStop* busStop = busStopOf(stop);
  if (busStop) busStop->isInvokeSit = false;
  sitPessenger = false;
  hideChild(stop, kFinishMarker);
  CutScene();
  BusDoorOpen();
  // The list is handed over before it is emptied at the end of this method; clearing it earlier
  // would leave nobody to drop.
  if (busStop) busStop->DropPessenger(allPessengerList);
  goAgain = true;
  ++pickDropCount;
  // Counts from this call, while the fades and the door count from the update that sees goAgain.
  invoke("LevelCompleted", completionDelay);
  allPessengerList.clear();
}

int PlayerController::MidStopNumber(const eng::SceneObject& stop) const {
  // Returns 1 or 2 for a mid stop of the selected route that is still to be served, and 0 for a
  // stop to ignore, be it served already, on another route or impossible to look up.
  for (std::uint64_t served : servedMidStops) {
    if (served == stop.instanceId()) return 0;
  }
  GameManager* gm = gameManager();
  if (!gm || !gm->gameController) return 0;
  const GameController* level = gm->gameController->getComponent<GameController>();
  if (!level) return 0;
  // Saved numbers outside the catalogue (a stale or damaged save) name no current route.
  const CityPaths* route = level->routeAt(store().read(keys::CurrentLevel), store().read(keys::SelectedPath));
  if (!route) return 0;
  if (route->midStop1 == &stop) return 1;
  if (route->midStop2 == &stop) return 2;
  return 0;
}

void PlayerController::MidStop(eng::SceneObject& stop) {
  const int number = MidStopNumber(stop);
  if (number == 0) return;
  // pickDropCount is released when the bus leaves, so this list is what stops a second visit in
  // the same trip from serving the stop again.
  servedMidStops.push_back(stop.instanceId());
  hideChild(stop, kMidMarker);
  CutScene();
  BusDoorOpen();
  // Unlike the other two sequences, this one schedules no door closing and no showControl().
  // update() shuts the door and restores the HUD once iSCutScene has been cleared.
  midStopUnderway = true;
  // A mid stop's scene sets its own walk-out route in newWayPoints (a copy is passed: the
  // stop replaces that list with what it is given).
  if (BusStop* busStop = busStopOf(stop)) {
    const std::vector<eng::Handle<eng::SceneObject>> ownWayPoints = busStop->newWayPoints;
    busStop->DropPessengerAtMidStop(ownWayPoints);
  }
  store().write(keys::IsMidComplete, number);
  ++pickDropCount;
  if (GameManager* gm = gameManager()) gm->ShowMid();
}

// --- parking rule and heading check --------------------------------------------------------

void PlayerController::ParkingRule() {
  // Picks the recorded stop still to be dealt with, along with the child index of its marker. A
  // raised pickDropCount fails all three tests and ends the rule here.
  eng::SceneObject* stop = nullptr;
  int markerIndex = 0;
  if (start_ && pickDropCount == 0) {
    stop = start_.get();
    markerIndex = kStartMarker;
  } else if (finish && pickDropCount == 0) {
    stop = finish.get();
    markerIndex = kFinishMarker;
  } else if (mid && pickDropCount == 0 && MidStopNumber(*mid) != 0) {
    stop = mid.get();
    markerIndex = kMidMarker;
  } else {
    return;
  }
  const eng::Handle<eng::SceneObject> stopHandle(stop);

  // Speed is not tested here, so start and finish stops can begin while the bus is still rolling
  // in; MidTrigger() adds its own test for rest.
  if (glm::distance(transform().position(), stop->transform().position()) < kParkDistance) CheckAngle();

  // The heading check may have started a sequence and the stop may be gone: look again.
  if (!stopHandle) return;
  if (speed() < kRestSpeed) {
    const float distance = glm::distance(transform().position(), stopHandle->transform().position());
    eng::SceneObject* marker = stopHandle->child(markerIndex);
    // Needs a marker that is still shown, so the message stops once a sequence has hidden it.
    // While the bus rests too far off, this runs on each update and restarts the message's time.
    if (distance > kParkDistance && marker && marker->activeInHierarchy()) Dialogue(kParkMessage);
  }
}

eng::SceneObject* PlayerController::ParkingMarker(const eng::SceneObject& stop) {
  // Child indices differ by kind of stop: the start stop's marker is child 1, the others' is child
  // 0.
  if (stop.compareTag(kStartTag)) return stop.child(kStartMarker);
  if (stop.compareTag(kFinishTag)) return stop.child(kFinishMarker);
  if (stop.compareTag(kMidTag)) return stop.child(kMidMarker);
  return nullptr;
}

bool PlayerController::IsSquare(float busHeading, float stopHeading, float limit) {
  // Both bounds are brought back into 0..360, and headings are expected in that range too. For a
  // stop at 350 with limit 20, upper is 370 - 360 = 10 and lower is 330, so the window wraps: 355
  // passes the first half, 5 the second, and 20 neither. For a stop at 90 the window is simply 70
  // to 110, bounds excluded.
  float upper = stopHeading + limit;
  if (upper > 360.f) upper -= 360.f;
  float lower = stopHeading - limit;
  if (lower < 0.f) lower += 360.f;
  if (lower > upper) {
    // The window wraps through 0.
    return (busHeading > lower && busHeading < 360.f) || (busHeading > 0.f && busHeading < upper);
  }
  return busHeading > lower && busHeading < upper;
}

void PlayerController::CheckAngle() {
  // Being close enough makes the parking message out of date, whether or not the heading fits.
  eng::setActiveIfAlive(_DialoguePanel, false);
  if (start_) otherObject = start_;
  if (finish) otherObject = finish;
  if (!start_ && !finish && mid) otherObject = mid;
  if (!otherObject) return;
  const float busHeading = transform().eulerAngles().y;
  const float stopHeading = otherObject->transform().eulerAngles().y;
  // A bus at the wrong angle is not refused for good; ParkingRule() tries again on the next
  // update.
  if (!IsSquare(busHeading, stopHeading, limit)) return;
  if (start_) {
    StartTrigger();
  } else if (finish) {
    FinishTrigger();
  } else if (mid) {
    MidTrigger();
  }
}

// --- cut scenes, door, fades ---------------------------------------------------------------

void PlayerController::CutScene() {
  // Takes the bus from the player and makes its body kinematic, so forces and collisions cannot
  // shift it during the scene. showControl() undoes these steps.
  setVehicleEnabled(object(), false);
  setKinematic(object(), true);
  eng::setActiveIfAlive(followCam, false);
  eng::setActiveIfAlive(fadeCam, true);
  eng::setActiveIfAlive(gamePlayCanvas, false);
  iSCutScene = true;
}

void PlayerController::showControl() {
  store().write(keys::IsStationBackground, 0);
  eng::setActiveIfAlive(followCam, true);
  if (followCam) {
    if (auto* rig = followCam->getComponent<eng::FollowCamera>()) rig->setEnabled(true);
  }
  eng::setActiveIfAlive(fadeCam, false);
  eng::setActiveIfAlive(gamePlayCanvas, true);
  if (driver) driver->iSDoorClose = false;
  // Must be cleared along with the rest, or the next update() would switch the follow camera and
  // the vehicle controller off again.
  iSCutScene = false;
  setKinematic(object(), false);
  setVehicleEnabled(object(), true);
  setAudioPaused(engine(), false);
  // From now on the trip is past its intro.
  driver.reset();
}

void PlayerController::BusDoorOpen() {
  // Only past the intro, when the driver handle is empty, does opening the door resume the audio
  // and turn the station background on; showControl() turns that off again.
  if (!driver) {
    setAudioPaused(engine(), false);
    store().write(keys::IsStationBackground, 1);
  }
  setBool(doorOpenAnim, "IsDoor", true);
}

void PlayerController::BusDoorClose() { setBool(doorOpenAnim, "IsDoor", false); }

void PlayerController::FadeCameraOn() { setBool(animFadeCam, "isTrue", true); }

void PlayerController::FadeCameraOff() {
  // The loading panel goes as the fade begins to clear, so it does not show through.
  if (GameManager* gm = gameManager()) {
    if (gm->loadingPanel && gm->loadingPanel->activeInHierarchy()) gm->loadingPanel->setActive(false);
  }
  setBool(animFadeCam, "isTrue", false);
}

void PlayerController::PessengerSit() { sitPessenger = true; }

void PlayerController::LevelCompleted() {
  if (GameManager* gm = gameManager()) gm->showlevelComplete();
}

// --- dialogues -----------------------------------------------------------------------------

eng::Sequence PlayerController::ShowDialogue(std::string msg) {
  // The sequence keeps its own handle and its own copy of the text, since both must outlast the
  // call that started it. The handle is tested again after the wait because the panel may be gone
  // by then.
  const eng::Handle<eng::SceneObject> panel = _DialoguePanel;
  if (panel) {
    panel->setActive(true);
    if (eng::Text* label = eng::firstTextInChildren(*panel)) label->setText(msg);
  }
  co_await eng::waitSeconds(kDialogueSeconds);
  if (panel) panel->setActive(false);
}

void PlayerController::Dialogue(const std::string& msg) {
  // An earlier message's pending hide would otherwise close the panel in the middle of the new
  // one. This stops every sequence on this component, so one added for another purpose would be
  // cut off too.
  stopAllSequences();
  startSequence(ShowDialogue(msg));
}

void PlayerController::Instruction() {
  // start() writes 1 only when the key is missing, so after the 0 below the message stays off in
  // later sessions that keep the save.
  if (store().read(keys::Instruction) != 1) return;
  Dialogue(kInstructionMessage);
  store().write(keys::Instruction, 0);
}

// --- comfort -------------------------------------------------------------------------------

float PlayerController::speed() const {
  const auto* body = object().getComponent<eng::Rigidbody>();
  // A bus without a rigid body reads as speed 0.
  return body ? body->speed() : 0.f;
}

// A hit at speed 8 costs 8 / 100 * 35 * 5 = 14, taking 100 down to 86. The sum is not held at 0
// here; update() treats anything at or below 0 as failure.
void PlayerController::onCollisionEnter(const eng::Collision&) {
  // Impact speed x 1.75, in the same float steps the fares were tuned with.
  pessengerComfort += impactSpeed / (-100.f) * 35.f * 5.f;
}

// --- lookups -------------------------------------------------------------------------------

GameManager* PlayerController::gameManager() const {
  // Null when the canvas is gone or carries no GameManager, so each caller tests the result.
  return gamePlayCanvus ? gamePlayCanvus->getComponent<GameManager>() : nullptr;
}

BusStop* PlayerController::busStopOf(eng::SceneObject& stop) const { return stop.getComponent<BusStop>(); }

const eng::CallTable& PlayerController::callTable() const {
  // Built once and shared by all instances. Each name passed to invoke() in this class has its
  // entry here, and InstructionCue looks up "Instruction" by the same spelling, skipping the call
  // silently if it is not found; rename an entry and its users together.
  static const auto table = eng::makeCallTable<PlayerController>({
      {"FadeCameraOn", &PlayerController::FadeCameraOn},
      {"PessengerSit", &PlayerController::PessengerSit},
      {"FadeCameraOff", &PlayerController::FadeCameraOff},
      {"BusDoorClose", &PlayerController::BusDoorClose},
      {"BusDoorOpen", &PlayerController::BusDoorOpen},
      {"showControl", &PlayerController::showControl},
      {"LevelCompleted", &PlayerController::LevelCompleted},
      {"Instruction", &PlayerController::Instruction},
  });
  return table;
}

}  // namespace game
