#pragma once
// PassengerController: walks one passenger figure along waypoints, in toward the bus's seats
// at boarding and back out to a place beside a stop at a drop-off. It turns the figure toward
// where it goes, switches its physics between walking on the ground and passing through the
// bus body, and drives the float "aniSpeed" of its animation controller, whose walk clip moves
// the figure forward by itself (that is what brings a figure from its standing place to
// waypoint 0).
//
// The figure's object also carries an eng::Rigidbody and an eng::BoxCollider (see
// passenger_figure.h). Waypoints are trigger volumes tagged "wayPoint"; progress is counted by
// entering them. The stop (BusStop) hands over the lists and writes `currentWaypoint`.
//
// What a bus's boarding route must give the walker (scene content):
//  - consecutive volumes more than half a second's walk apart (2.4 m/s toward waypoints 1 and
//    3, 1.2 m/s otherwise): a closer entry is dropped, and a figure circling inside a volume
//    never enters the next one;
//  - from every seat, a straight way to the last waypoint that crosses no other volume: the
//    walk out counts down by every volume entered.
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"

namespace eng {
class AnimationController;
class BoxCollider;
class Collider;
class Rigidbody;
}  // namespace eng

namespace game {

class PassengerController : public eng::ComponentOf<PassengerController> {
 public:
  static constexpr const char* kWayPointTag = "wayPoint";
  static constexpr const char* kAniSpeed = "aniSpeed";

  // "aniSpeed" values.
  static constexpr float kAnimIdle = 0.f;
  static constexpr float kAnimWalk = 0.3f;
  static constexpr float kAnimWalkFast = 0.6f;
  static constexpr float kAnimSeated = 1.f;

  // Values of `currentWaypoint` with a meaning of their own (the boarding route has exactly
  // five waypoints, 0 to 4).
  static constexpr int kFirstWalkOutWaypoint = 4;  ///< a final-stop drop starts here, counting down
  static constexpr int kMidStopWalkOutWaypoint = 2;
  static constexpr int kWaitingInSeat = 5;  ///< pinned to the seat, past the last waypoint
  static constexpr int kSitDown = 7;        ///< seated: collider off, ignores everything
  static constexpr int kPickDropPlace = -1; ///< the walk out passed waypoint 0
  static constexpr int kWalkOutDone = -2;

  /// Rate of every step of the walk out toward a waypoint, fraction per scaled second.
  static constexpr float kWalkOutRate = 1.5f;
  /// A waypoint entry on the walk in counts only once `deley` has run down to this (seconds).
  static constexpr float kDebounceReady = 0.5f;
  /// `deley` after a counted entry, and for a new figure (seconds).
  static constexpr float kDebounceSeconds = 1.f;
  /// Scaled seconds from the end of the walk out to "IdleAnimation".
  static constexpr double kIdleDelay = 3.0;

  PassengerController() = default;
  /// A copy takes over `speed`, `inSideBus`, `outsideBus` and `currentWaypoint` (and the
  /// animation reference, re-pointed into the copy); the rest starts fresh.
  PassengerController(const PassengerController& other);

  // Fields, in the order the game's data lists them.
  /// Receives "aniSpeed"; normally the figure's own controller.
  eng::Handle<eng::AnimationController> anim;
  /// Rate of the inward steps and of the last step toward a drop place, fraction of the
  /// remaining distance per scaled second.
  float speed = 0.1f;
  bool inSideBus = false;
  bool outsideBus = false;
  /// Waypoint being walked to, or one of the state codes above.
  int currentWaypoint = 0;
  /// The route (waypoint objects); a new copy from each boarding or mid-stop drop.
  std::vector<eng::Handle<eng::SceneObject>> wayPoints;
  /// Places beside a stop where the walk out ends; each drop appends three, never emptied.
  std::vector<eng::Handle<eng::SceneObject>> dropPoints;
  /// Debounce timer of the walk in, scaled seconds; counts down while not negative.
  float deley = kDebounceSeconds;
  /// Euler degrees (pitch, yaw, roll): pitch and roll are kept while turning; yaw is the last
  /// heading turned to.
  glm::vec3 initRotation{0.f};

  // Operations called by the stop.
  /// Boarding: walk in along `points`. `currentWaypoint` is left as it is.
  void MovementTowardbus(const std::vector<eng::Handle<eng::SceneObject>>& points);
  /// Final-stop drop: retrace the boarding route down from `currentWaypoint`, then walk to one
  /// of the first three of `dropPoints` (the stop's places are appended).
  void MovementOutwardFromBus(const std::vector<eng::Handle<eng::SceneObject>>& sideObject);
  /// Mid-stop drop: walk down `points` from `currentWaypoint`, then to a drop place.
  void MovementOutwardFromBusAtMidStop(const std::vector<eng::Handle<eng::SceneObject>>& sideObject,
                                       const std::vector<eng::Handle<eng::SceneObject>>& points);
  /// Delayed-call target: "aniSpeed" back to 0.
  void IdleAnimation();
  /// A stop's reset: standing at the waiting place, index 0, neither walking in nor out. A walk
  /// left running would carry the figure from its waiting place back to the bus.
  void standAtWaitingPlace();

  // Engine callbacks.
  void onEnable() override;
  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider& other) override;
  void remapAfterClone(const eng::CloneMap& map) override;
  const eng::CallTable& callTable() const override;

 private:
  void setAnimSpeed(float value);
  void turnToward(glm::vec3 point);
  void stepToward(glm::vec3 point, float rate);
  eng::Rigidbody* body() const;
  eng::BoxCollider* box() const;
  /// Walk physics: kinematic, no gravity (inside the bus) or simulated with gravity.
  void setBodyInBus(bool inBus);
  void walkIn();
  void walkOut();
};

}  // namespace game
