#pragma once
// The on-screen driving controls model. The HUD feeds it the states of its pedal and steering
// buttons, the on-screen wheel's angle or the device tilt; each frame it turns them into
// VehicleControls for the bus.
//
// The steering scheme comes from two switches shared by every instance. Each time the
// controls are enabled they read the saved "Controller" value: 2 turns the wheel on and tilt
// off, 1 tilt on and the wheel off, 0 (also when the key is absent) both off (steering
// buttons); any other value leaves both switches as they were.
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/vehicle/vehicle_controls.h"

namespace eng {

class VehicleController;

enum class SteeringScheme { Buttons, Tilt, Wheel };

class DrivingControls : public ComponentOf<DrivingControls> {
 public:
  static constexpr std::string_view kSchemeKey = "Controller";

  // The two global steering switches.
  static inline bool steeringWheelOn = false;
  static inline bool tiltOn = false;
  /// Both switches off (tests, and a fresh run).
  static void resetSteeringSwitches() { steeringWheelOn = tiltOn = false; }
  /// The scheme the switches select: the wheel wins over tilt; neither means buttons.
  static SteeringScheme scheme();

  /// The vehicle driven; empty: the VehicleController of the object tagged "Player".
  Handle<VehicleController> vehicle;
  /// Off: only compute output(), write nothing.
  bool driveVehicle = true;

  // Tuning. Keys and steering buttons turn the wheel at a rate, as a driver's hands would, and
  // less at speed; tilt and the on-screen wheel set it directly.
  float buttonSteerRate = 2.5f;  ///< steer units per second towards the held side, at a standstill
  float centreRate = 4.f;        ///< steer units per second back to centre on release
  /// Metres per second at which the button rate has halved (and a third at twice this).
  float rateHalvingSpeed = 6.f;
  /// Below this speed (m/s) a held button reaches full lock: the tightest turn at walking pace.
  float fullLockSpeed = 3.f;
  /// Above fullLockSpeed a held button's lock shrinks: half of it this many m/s further on.
  float lockHalvingSpeed = 8.f;
  float tiltDeadZone = 0.05f;    ///< tilt below this reads as straight
  float tiltFullLock = 0.45f;    ///< tilt (in g across the device) that gives full lock
  float wheelFullLock = 270.f;   ///< on-screen wheel degrees that give full lock

  // Inputs, fed by the HUD each frame (or when they change).
  void setSteerButtons(bool left, bool right) { left_ = left, right_ = right; }
  /// Sideways tilt of the device, in g: -1 (left edge down) .. 1.
  void setTilt(float lateralG) { tilt_ = lateralG; }
  /// On-screen wheel angle, degrees, positive clockwise.
  void setWheelAngle(float degrees) { wheelAngle_ = degrees; }
  void setThrottle(float amount) { throttle_ = amount; }
  void setBrake(float amount) { brake_ = amount; }
  void setHandbrake(bool on) { handbrake_ = on; }

  /// What the controls ask of the vehicle now.
  VehicleControls output() const;
  /// Steer units per second a held button turns the wheel at `speed` (m/s).
  float buttonRateAt(float speed) const;
  /// The share of full lock (0..1] a held button reaches at `speed` (m/s).
  float buttonLockAt(float speed) const;

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void remapAfterClone(const CloneMap& map) override;

 private:
  VehicleController* target();
  bool left_ = false, right_ = false;
  float tilt_ = 0.f, wheelAngle_ = 0.f;
  float throttle_ = 0.f, brake_ = 0.f;
  bool handbrake_ = false;
  float buttonSteer_ = 0.f;  // ramped steer of the button scheme, before the speed's share
  float buttonLock_ = 1.f;   // the share of full lock at the speed of the last frame
  Handle<VehicleController> found_;  // the "Player" bus when `vehicle` is empty
};

}  // namespace eng
