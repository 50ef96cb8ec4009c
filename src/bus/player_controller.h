#pragma once
// The bus the player drives (tag "Player"). Turns where the bus stands, how fast it moves and
// what it hits into trip events: route choice and boarding at the first stop ("Start"), a
// passenger drop at each of the route's mid stops ("Mid"), the drop-off at the final stop
// ("Finish"), comfort loss on impacts and the failure when comfort runs out. It also owns the
// cut-scene handover at the stops: controls away, cut-scene camera, door, fades, controls back.
//
// Shares its object with a rigid body and the vehicle kit's VehicleController. Stops are objects
// with a BusStop and a trigger volume; child 1 of a "Start" stop, child 0 of a "Finish" stop and
// child 0 of a "Mid" stop is the stop's parking marker (the green box). A mid stop serves the
// route whose midStop1 or midStop2 it is, once per trip; its BusStop keeps its own walk-out
// route in newWayPoints (at least three points; the leaving passengers appear at index 2).
//
// Times are seconds of scaled game time, distances scene units, speeds units per second,
// headings degrees about the vertical axis in [0, 360).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace eng {
class AnimationController;
}

namespace game {

class Driver;
class GameManager;
class BusStop;
class TripFlow;

class PlayerController : public eng::ComponentOf<PlayerController> {
 public:
  // Tags of the stop trigger objects this bus reacts to.
  static constexpr const char* kStartTag = "Start";
  static constexpr const char* kFinishTag = "Finish";
  static constexpr const char* kMidTag = "Mid";

  /// Parking rule: below this distance to the stop the heading is checked, above it (at rest)
  /// the green-box message shows. Exactly at it, neither.
  static constexpr float kParkDistance = 1.5f;
  /// Below this speed the bus counts as at rest.
  static constexpr float kRestSpeed = 1.f;
  /// How long one dialogue message stays on screen.
  static constexpr double kDialogueSeconds = 4.0;

  static constexpr const char* kParkMessage = "Please Park Correctly within Green Box";
  static constexpr const char* kInstructionMessage =
      "Now Go to Next Bus Stop and Drop Some other Passengers\n"
      "And After That Go to Final Bus Stop and Drop all Passengers";

  // Scene references.
  /// Walking waypoints from the stop to the bus door, handed to the first stop at boarding.
  std::vector<eng::Handle<eng::SceneObject>> wayPointsList;
  /// Seat positions in seat order, handed to the first stop at boarding.
  std::vector<eng::Handle<eng::SceneObject>> SeatPositsion;
  /// Screen-fade overlay; bool "isTrue" (true = to black).
  eng::Handle<eng::AnimationController> animFadeCam;
  /// Bus door; bool "IsDoor" (true = open).
  eng::Handle<eng::AnimationController> doorOpenAnim;
  /// The driving HUD, hidden during cut scenes and route selection.
  eng::Handle<eng::SceneObject> gamePlayCanvas;
  /// Follow-camera rig; its camera component is re-enabled at handover.
  eng::Handle<eng::SceneObject> followCam;
  /// Cut-scene camera, active only during cut scenes.
  eng::Handle<eng::SceneObject> fadeCam;
  /// The gameplay UI root carrying GameManager (not the HUD above).
  eng::Handle<eng::SceneObject> gamePlayCanvus;
  /// Dialogue panel; the first text label on it or below it shows the message.
  eng::Handle<eng::SceneObject> _DialoguePanel;

  // Public state.
  /// While true the follow camera stays off and the VehicleController disabled, every frame.
  bool iSCutScene = false;
  /// Raised when the drop-off fade starts; the final stop consumes it.
  bool isPessengerDrooped = false;
  /// Raised 15 s into boarding; while true the first stop pins its passengers to the seats.
  bool sitPessenger = false;
  /// The passengers on board (filled by the stops).
  std::vector<eng::Handle<eng::SceneObject>> allPessengerList;
  /// 100 at the start of every trip; impacts lower it; no clamp.
  float pessengerComfort = 100.f;
  /// Stop sequences started at the stop the bus is in; every stop rule needs 0.
  std::int32_t pickDropCount = 0;
  /// Half-width of the accepted heading window of the parking rule, degrees.
  float limit = 15.f;

  // Operations.
  /// Opens the door; after the intro also lifts the global audio pause and starts the station
  /// ambience ("IsStationBackground" = 1).
  void BusDoorOpen();
  void BusDoorClose();
  /// Shows `msg` on the dialogue panel for 4 s. Callers end running dialogues first
  /// (see Dialogue()).
  eng::Sequence ShowDialogue(std::string msg);
  /// Ends every running dialogue of this bus, then shows `msg`.
  void Dialogue(const std::string& msg);

  /// True when the bus stands square with a stop of heading `stopHeading`: strictly inside
  /// (stopHeading - limit, stopHeading + limit), the window wrapping through 0/360.
  static bool IsSquare(float busHeading, float stopHeading, float limit);

  /// True when the bus's solid body (its non-trigger colliders on its own rigid body) overlaps
  /// `volume`. Only this counts as the bus being in a stop.
  bool BodyInside(const eng::Collider& volume) const;

  /// The green box of `stop` (child 1 of a "Start" stop, child 0 of the others), or nullptr.
  static eng::SceneObject* ParkingMarker(const eng::SceneObject& stop);

  /// Speed of the bus's rigid body, 0 without one.
  float speed() const;
  /// Failure reported since the bus was last enabled.
  bool failed() const { return isFailed; }
  /// The walking driver of the intro while the intro lasts.
  const eng::Handle<Driver>& introDriver() const { return driver; }

  // How the bus is held; the trip flow picks one for each of its states.
  /// Cut-scene mode: vehicle controller off, kinematic body, follow camera off, cut-scene
  /// camera on, HUD hidden, iSCutScene set.
  void holdInCutScene();
  /// The player drives: follow camera and its camera control on, cut-scene camera off, HUD
  /// shown, iSCutScene cleared, simulated body, vehicle controller on, door shut.
  void giveControls();
  /// Held where it stands with the cameras and the HUD as they are: vehicle controller off,
  /// kinematic body, iSCutScene cleared.
  void holdStill();
  /// The trip is past its intro: the walking driver is done with and forgotten.
  void endIntro();

  // Engine callbacks.
  void onEnable() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& collision) override;
  const eng::CallTable& callTable() const override;

 private:
  void StartTrigger();
  void FinishTrigger();
  void MidTrigger();
  void CutScene();
  void showControl();
  void FadeCameraOn();
  void FadeCameraOff();
  void PessengerSit();
  void LevelCompleted();
  void CheckAngle();
  void Instruction();

  void ParkingRule();
  /// The trip flow beside the gameplay UI root's GameManager, or nullptr (a bus on its own).
  TripFlow* tripFlow() const;
  /// A stop may start its sequence now: the player has the bus (always, for a bus on its own).
  bool stopsServe() const;
  void FirstStop(eng::SceneObject& stop);
  void FinalStop(eng::SceneObject& stop, double completionDelay);
  void MidStop(eng::SceneObject& stop);
  /// 1 or 2 when `stop` is a mid stop of the current route not yet served this trip, else 0.
  int MidStopNumber(const eng::SceneObject& stop) const;
  GameManager* gameManager() const;
  BusStop* busStopOf(eng::SceneObject& stop) const;
  void clearStops();
  static bool isStopVolume(const eng::Collider& volume);
  bool isCurrentStop(const eng::SceneObject& stop) const;
  /// Stop bookkeeping as the body enters and leaves a stop's volume.
  void enterStop(eng::SceneObject& stop);
  void leaveStop(eng::SceneObject& stop);

  bool go = false;
  bool goAgain = false;
  bool isFailed = false;
  eng::Handle<Driver> driver;
  eng::Handle<eng::SceneObject> start_;  // the "Start" trigger object the bus is in
  eng::Handle<eng::SceneObject> finish;
  eng::Handle<eng::SceneObject> mid;     // the "Mid" trigger object the bus is in
  eng::Handle<eng::SceneObject> otherObject;
  /// Mid stops served since boarding began (ids of their objects).
  std::vector<std::uint64_t> servedMidStops;
  /// Speed going into the current physics step: what a hit in that step is felt at (contact
  /// callbacks come after the solver has already taken most of the speed away).
  float impactSpeed = 0.f;
};

}  // namespace game
