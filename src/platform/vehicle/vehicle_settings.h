#pragma once
// Handling and build of a drivable vehicle. The defaults are a 12 m, 12 t city bus whose
// object origin sits on the ground midway under its body; the buses of the store differ in
// top speed, braking and steering.
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct VehicleSettings {
  // Wheels, in the vehicle object's own space (x right, y up, z forward), metres.
  float wheelRadius = 0.5f;
  float frontAxleZ = 3.6f;
  float rearAxleZ = -2.4f;
  float halfTrack = 1.05f;          ///< x of the wheel centres
  float connectionHeight = 0.75f;   ///< y where each suspension is attached
  float suspensionRestLength = 0.35f;
  float suspensionTravel = 0.25f;   ///< metres either way from rest
  /// Spring rate per kilogram of vehicle (N/m/kg): the sag at rest is about g / (4 x this).
  float suspensionStiffness = 30.f;
  float dampingCompression = 2.6f;  ///< per kilogram, like the stiffness
  float dampingRelaxation = 3.2f;
  float tyreGrip = 1.6f;            ///< friction coefficient of the tyres
  /// 0..1: how much cornering forces roll the body; low values keep a tall bus upright.
  float rollInfluence = 0.08f;

  // Steering.
  float maxSteerAngle = 29.f;       ///< degrees at the front wheels, at walking pace
  float highSpeedSteerAngle = 9.f;  ///< degrees at top speed (blended with speed)
  float steerSpeed = 90.f;          ///< degrees per second the wheels turn

  // Engine and gearbox.
  float idleRpm = 600.f;
  float maxRpm = 2300.f;            ///< rev limiter
  float peakTorque = 800.f;         ///< newton-metres at the flywheel
  float peakTorqueFromRpm = 1000.f;
  float peakTorqueToRpm = 1700.f;
  std::vector<float> forwardRatios{3.4f, 1.9f, 1.4f, 1.0f, 0.75f};
  float reverseRatio = 3.8f;
  float drivetrainEfficiency = 0.9f;
  float upshiftRpm = 2100.f;
  float downshiftRpm = 950.f;
  float shiftSeconds = 0.35f;       ///< drive is interrupted for this long on each gear change
  float topSpeedKmh = 80.f;         ///< sets the final drive: the limiter cuts in at this speed
  float reverseTopSpeedKmh = 15.f;

  // Brakes and resistance.
  float brakeDeceleration = 5.5f;     ///< m/s^2 with the pedal fully down
  float handbrakeDeceleration = 3.0f; ///< m/s^2, rear wheels only
  float rollingResistance = 0.009f;   ///< coefficient times weight
  float dragArea = 4.8f;              ///< drag coefficient times frontal area, m^2
  /// Below this speed (m/s), with no throttle and a brake, handbrake or a disabled controller,
  /// the vehicle is held at rest (raycast wheels otherwise creep and jitter).
  float holdSpeed = 0.6f;

  /// Share of its speed the vehicle loses for each metre a wheel climbs in one step (a kerb
  /// face): a 0.15 m kerb taken by one wheel costs about a third, so kerbs are met as bumps
  /// and crept over, not driven across as if flat.
  float stepSpeedLoss = 2.2f;
  /// Rises of a wheel's ground by less than this in one step (metres) are the road's own.
  float stepMinRise = 0.05f;
  /// A kerb is mounted only slowly and squarely: below this speed (m/s, about 8 km/h) and
  /// within kerbSquareDegrees of straight at its face. Any other strike is refused: the wheel is
  /// put back off the kerb, the speed into its face is lost and the bus turns along it.
  float kerbMountSpeed = 2.2f;
  float kerbSquareDegrees = 30.f;
  /// How far (0..1) a refused strike turns the bus towards running along the kerb, per strike.
  float kerbSteerOff = 0.35f;

  // The driver's seat view.
  glm::vec3 driverEye{-0.6f, 2.3f, 4.5f};  ///< metres in the vehicle's own space (+z forward)
};

}  // namespace eng
