#pragma once
// BusStop: a stop of the gameplay scene. It owns the passengers of one boarding or one
// drop-off. At the pick-up stop ("Start") it adds three random copies to the three standing
// passengers, sends all six walking in along the bus's boarding route, pins them to the bus's
// seats and lets them sit; at the final stop ("Finish") it sends the bus's passengers walking
// out and the pick-up stop hides them a few seconds later. A stop tagged "Mid" ignores the bus
// and the reset flags and only serves DropPessengerAtMidStop.
//
// The bus (PlayerController) decides when it has arrived and calls ActivePlayers or
// DropPessenger. The trip flow raises "Restart" or "NewPlay" in the save store; the stop that
// holds the boarded passengers puts them back (see update()).
//
// Scene content a stop expects: children 0-2 are its drop places (child 0 is also where the
// copies appear); a trigger collider on the stop's object; `pessengerParent`'s first three
// children are the standing passengers' waiting places.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/engine.h"

namespace eng {
class Collider;
}

namespace game {

class GameController;
class PlayerController;
class PassengerController;

class BusStop : public eng::ComponentOf<BusStop> {
 public:
  static constexpr const char* kMidTag = "Mid";

  /// Scaled seconds from the first pinned frame to "SitPessenger".
  static constexpr double kSitDelay = 3.0;
  /// Scaled seconds from the bus's drop signal to "PessengerDroped".
  static constexpr double kHideDelay = 6.0;
  /// Scaled seconds from a mid-stop drop to "DestroyMidStopPassengers".
  static constexpr double kDestroyMidStopDelay = 7.0;
  /// Extra passengers added at a boarding and at a mid-stop drop.
  static constexpr int kExtraPassengers = 3;
  /// Standing passengers put back by a reset.
  static constexpr int kStandingPassengers = 3;
  /// Offsets between consecutive copies, metres (x, z).
  static constexpr float kBoardingStepX = 1.f, kBoardingStepZ = 2.f;
  static constexpr float kMidStopStepX = 0.2f, kMidStopStepZ = 0.5f;
  /// Mid-stop copies appear this far below their waypoint, metres.
  static constexpr float kMidStopDrop = 0.5f;
  /// Index of the mid-stop waypoint at which the leaving passengers appear.
  static constexpr int kMidStopSpawnWaypoint = 2;

  // Fields, in the order the game's data lists them. Lists of "transforms" hold the objects
  // whose transforms are meant.
  /// Gives NextLevel the stop and route records.
  eng::Handle<GameController> gameController;
  /// The group the standing passengers return to on a reset; children 0-2 are their places.
  eng::Handle<eng::SceneObject> pessengerParent;
  /// The standing passengers (three), also the templates of the copies.
  std::vector<eng::Handle<eng::SceneObject>> PessengerArr;
  /// The bus, captured once per arming while it stays in the trigger volume.
  eng::Handle<eng::SceneObject> player;
  /// Armed by the bus at boarding: capture `player` once.
  bool isPlayer = false;
  /// While set, the first seating frame schedules "SitPessenger" and clears it.
  bool isInvokeSit = false;
  /// Child 0 of the stop (set at start): spawn point and rotation of the copies.
  eng::Handle<eng::SceneObject> Side;
  /// The stop's current passengers, in order.
  std::vector<eng::Handle<eng::SceneObject>> psg;
  /// Passengers of a mid-stop drop; the stop destroys them.
  std::vector<eng::Handle<eng::SceneObject>> newPsg;
  std::vector<eng::Handle<eng::SceneObject>> newWayPoints;
  /// Copy of the bus's boarding route.
  std::vector<eng::Handle<eng::SceneObject>> tempList;
  /// Copy of the bus's seat markers.
  std::vector<eng::Handle<eng::SceneObject>> seatsList;
  /// Children 0-2 of the stop, at each drop: where the leaving passengers end up.
  std::vector<eng::Handle<eng::SceneObject>> stopSide;
  bool isPessengerGenrate = false;
  bool isMoving = false;
  /// One-shot: while set, the first seating frame and drops also force `currentWaypoint`.
  bool loopClose = true;
  bool dropPessenger = false;
  bool isPessengersDroped = false;
  bool isMidStop = false;
  /// Passengers of `psg` sent walking so far.
  int count = 0;
  /// Passengers of `newPsg` sent walking so far.
  int newCount = 0;

  // Called by the bus.
  /// Requests a boarding along `wayPoints` (copied) into `seats` (copied).
  void ActivePlayers(const std::vector<eng::Handle<eng::SceneObject>>& wayPoints,
                     const std::vector<eng::Handle<eng::SceneObject>>& seats);
  /// Requests a final-stop drop of `Pessengers` (copied; the caller clears its own list).
  void DropPessenger(const std::vector<eng::Handle<eng::SceneObject>>& Pessengers);
  /// Three fresh passengers step out at waypoint 2 of `wayPoints` and walk to the stop's
  /// places; they are destroyed 7 s later. Needs at least three waypoints.
  void DropPessengerAtMidStop(const std::vector<eng::Handle<eng::SceneObject>>& wayPoints);

  // Delayed-call targets.
  void SitPessenger();
  void PessengerDroped();
  void DestroyMidStopPassengers();

  /// A boarding this stop could put back: it captured the bus and holds the six passengers.
  bool holdsBoarding() const;

  // Engine callbacks.
  void start() override;
  void onDisable() override;
  void update() override;
  void onTriggerStay(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
  const eng::CallTable& callTable() const override;

 private:
  bool isMid() const;
  /// The bus's controller when the bus is set, else nullptr.
  PlayerController* bus() const;
  /// Runs a reset if `flag` reads 1 and this stop is the one to consume it.
  void pollReset(std::string_view flag, void (BusStop::*reset)());
  void RestartLevel();
  void NextLevel();
  /// The part of a reset both flags share.
  void resetPassengers();
  void hidePreviousTrip();
  /// Copy of a random template at `position` with `rotation`; nullptr when there is none.
  eng::SceneObject* spawnCopy(glm::vec3 position, glm::quat rotation);
  void fillStopSide();
};

}  // namespace game
