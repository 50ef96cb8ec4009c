#pragma once
// Ways the self-driving player drives: by its own plan on the road map, by the on-screen
// guidance only, or by its plan at a careful newcomer's speeds.
#include <optional>
#include <string_view>

#include "autopilot/driving.h"

namespace autopilot {

enum class DriverKind {
  Planned,   ///< plans its own way on the road map
  Guided,    ///< follows only what the guidance shows on screen
  Cautious,  ///< plans its own way, at no more than 60% of the usual speeds, braking early
};

/// "planned", "guided" or "cautious".
std::optional<DriverKind> driverKindNamed(std::string_view name);

/// The usual tuning turned careful: every speed limit at 60% (curves included), the stops and
/// the slowing for curves begun twice as early, and a longer look ahead.
DriveTuning cautiousTuning(DriveTuning usual);

}  // namespace autopilot
