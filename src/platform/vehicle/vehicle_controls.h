#pragma once
// What a driver asks of a vehicle. Every input source (keyboard and gamepad mapping, the
// on-screen controls, a self-driving player) writes this one struct; VehicleController reads
// it once per physics step. Out-of-range values are clamped when read.
namespace eng {

struct VehicleControls {
  float throttle = 0.f;   ///< 0..1
  float brake = 0.f;      ///< 0..1
  float steer = 0.f;      ///< -1 (full left) .. 1 (full right)
  bool handbrake = false;
};

}  // namespace eng
