#pragma once
// Engine layer only: the Bullet raycast vehicle behind a VehicleController.
#include <array>
#include <memory>

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/world_impl.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng::detail {

/// Wheel rays that see only solid ground: never the chassis itself, never trigger volumes
/// (a stop volume under the wheels must not lift the bus).
class GroundRaycaster final : public btVehicleRaycaster {
 public:
  explicit GroundRaycaster(WorldImpl& world) : world_(world) {}
  const btCollisionObject* chassis = nullptr;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  WorldImpl& world_;
};

/// What the controller asks of the drivetrain for the coming step.
struct DriveCommand {
  float drive = 0.f;  ///< 0..1 of engine torque, in the gear's direction
  float stop = 0.f;   ///< 0..1 of the service brake
  float steer = 0.f;  ///< -1..1
  bool handbrake = false;
};

class VehicleRig final : public BodyAction {
 public:
  VehicleRig(VehicleController& owner, WorldImpl& world);
  ~VehicleRig() override;

  void bodyAdded(btRigidBody& body, btDynamicsWorld& world) override;
  void bodyRemoved() override;
  void updateAction(btCollisionWorld* world, btScalar step) override;

  bool built() const { return vehicle_ != nullptr; }
  const btRaycastVehicle* vehicle() const { return vehicle_.get(); }
  /// The final drive that puts the rev limiter at the top speed in the top gear.
  static float finalDrive(const VehicleSettings& s);

  bool attached = false;      // linked to the world through attachAction
  bool inputEnabled = false;  // false: hold still
  DriveCommand command;
  /// At a standstill with both pedals up: the next press may change direction (automatic).
  bool directionArmed = false;

 private:
  void build(btRigidBody& body);
  VehicleController& owner_;
  WorldImpl& world_;
  BodyRecord* record_ = nullptr;
  GroundRaycaster raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  /// Height of each wheel's ground at the last step, while it had ground.
  std::array<float, 4> groundHeight_{};
  std::array<btVector3, 4> groundPoint_{};
  std::array<bool, 4> hadGround_{};
  /// Where a wheel met a step up since the last step (a kerb face): a slow, square approach
  /// climbs it at a cost of speed; any other is turned back off it (refuseKerb).
  struct BeforeStep {
    btVector3 angular;
    float verticalSpeed = 0.f;
    std::array<btWheelInfo::RaycastInfo, 4> rays;
  };
  void climbSteps(btRigidBody& chassis, const BeforeStep& before);
  /// Takes back what a refused kerb strike did to the chassis and to `wheel` during the step.
  void undoStrike(btRigidBody& chassis, const BeforeStep& before, int wheel);
  /// The face a wheel rose onto between `from` and `to` (its ground then and now), looked for
  /// along the wheel's path and then `outward` (out of the bus on the wheel's side): its
  /// outward horizontal normal, and how far the wheel stands past it; false when none is found.
  bool kerbFace(const btVector3& from, const btVector3& to, float rise, const btVector3& outward, btVector3& normal,
                float& past) const;
  /// Puts the bus back off a kerb face it struck: `past` metres out along `normal`, the speed
  /// into the face gone and, with `turnAlong`, the heading turned towards running along it.
  void refuseKerb(btRigidBody& chassis, const btVector3& normal, float past, bool turnAlong);
  /// Whether the wheel on the same side of the other axle already stands as high as `point`:
  /// a trailing wheel only climbs a kerb its leading wheel climbed first.
  bool followsUp(std::size_t wheel, const btVector3& point) const;
};

}  // namespace eng::detail
