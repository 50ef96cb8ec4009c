#pragma once
// The self-driving player playing badly on purpose, once its passengers are aboard, for the
// failure scenarios: standing still until the countdown runs out, or driving into the nearest
// building, backing off and going again until the comfort bar is empty.
#include <string>

#include "autopilot/bus_driver.h"
#include "autopilot/options.h"
#include "data/world.h"

namespace autopilot {

class MischiefDriver {
 public:
  /// A new trip: the ramming starts with a charge.
  void reset() { ram_ = Ram::Charge; }
  /// Writes one frame of `kind`'s controls. `comfort`: 0-100, the comfort bar last seen; it
  /// drops at each hit. Takes the wheel from `driver`, whose path it replaces.
  void step(Mischief kind, eng::SceneObject& bus, const BusState& state, float dt, float comfort,
            const content::World& map, BusDriver& driver, std::string& doing);

 private:
  /// The ramming's controls for this frame, moving through its steps.
  eng::VehicleControls ram(const BusState& state, float dt, float comfort, const content::World& map, BusDriver& driver);
  /// At the nearest building at full throttle, until a hit shows on the comfort bar.
  eng::VehicleControls charge(const BusState& state, float dt, float comfort, const content::World& map,
                              BusDriver& driver);

  enum class Ram { Charge, Release, SelectReverse, Back, Halt } ram_ = Ram::Charge;
  float ramTimer_ = 0.f;
  float ramComfort_ = 0.f;  // the comfort bar when the charge began
};

}  // namespace autopilot
