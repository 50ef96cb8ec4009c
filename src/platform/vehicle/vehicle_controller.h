#pragma once
// The drivable vehicle: a raycast-wheel vehicle on the Rigidbody of the same object, with an
// engine, a gearbox, brakes and steering. It reads `controls()` once per physics step.
//
// Gears: -1 is reverse, 0 the first forward gear, up to gearCount() - 1.
// Automatic mode: forward gears change by engine speed; at a standstill the brake pedal
//   selects reverse and then drives backwards (the throttle brakes), and the throttle selects
//   forward again.
// Semi-automatic mode: the driver picks the direction with changeGear(-1) or changeGear(0);
//   forward gears still change by engine speed; the pedals keep their meaning in reverse.
// Disabled, the controller takes no input and holds the vehicle still (brakes on); the
// suspension keeps working.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/vehicle/vehicle_controls.h"
#include "platform/vehicle/vehicle_settings.h"

namespace eng {

class Rigidbody;
class SceneObject;
namespace detail {
class VehicleRig;
}

enum class GearMode { Automatic, SemiAutomatic };

/// Where a wheel is, for drawing and for tests.
struct WheelState {
  glm::vec3 position{0.f};  ///< wheel centre, world space
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  bool inContact = false;
  float steerDegrees = 0.f;
};

class VehicleController : public ComponentOf<VehicleController> {
 public:
  VehicleController();
  explicit VehicleController(VehicleSettings settings);
  VehicleController(const VehicleController& other);
  ~VehicleController() override;

  /// Read when the vehicle is built (geometry) and at every step (handling).
  VehicleSettings settings;
  /// Optional wheel objects, front left, front right, rear left, rear right: posed each step.
  std::vector<Handle<SceneObject>> wheelObjects;

  /// The driver's inputs; every input source writes here.
  VehicleControls& controls() { return controls_; }
  const VehicleControls& controls() const { return controls_; }

  /// 1 while set to drive forward, -1 in reverse.
  int travelDirection() const { return gear_ < 0 ? -1 : 1; }
  GearMode gearMode() const { return gearMode_; }
  void setGearMode(GearMode mode) { gearMode_ = mode; }
  /// Current gear: -1 reverse, 0.. forward. During a change, the gear being left.
  int gear() const { return gear_; }
  int gearCount() const { return static_cast<int>(settings.forwardRatios.size()); }
  bool shifting() const { return shifting_; }
  /// The timed gear change: the drive is cut for settings.shiftSeconds, then `targetGear`
  /// (-1 reverse, 0 first, ...; clamped to the gearbox) is engaged.
  Sequence gearChange(int targetGear);
  /// Starts gearChange(targetGear) as this component's sequence, ending any change under way.
  void changeGear(int targetGear);
  /// First gear at once, any change under way dropped: how a bus starts a new trip.
  void resetGear();

  /// Length of the body's velocity, m/s.
  float speed() const;
  float speedKmh() const { return speed() * 3.6f; }
  /// Velocity along the vehicle's forward axis, m/s (negative rolling backwards).
  float forwardSpeed() const;
  float engineRpm() const { return engineRpm_; }
  /// Current angle of the front wheels, degrees (positive to the right).
  float steerAngle() const { return steerAngle_; }
  bool braking() const { return braking_; }
  bool handbrakeOn() const { return handbrakeOn_; }
  int wheelCount() const;
  WheelState wheel(int index) const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  /// Poses the wheel objects.
  void update() override;
  void remapAfterClone(const CloneMap& map) override;

 private:
  friend class detail::VehicleRig;
  void attachRig();

  VehicleControls controls_;
  GearMode gearMode_ = GearMode::Automatic;
  int gear_ = 0;
  bool shifting_ = false;
  int shiftTarget_ = 0;
  float engineRpm_ = 0.f;
  float steerAngle_ = 0.f;
  bool braking_ = false;
  bool handbrakeOn_ = false;
  std::unique_ptr<detail::VehicleRig> rig_;
};

}  // namespace eng
