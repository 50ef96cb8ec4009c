#include "autopilot/driver_kind.h"

namespace autopilot {

namespace {
constexpr float kCautiousShare = 0.6f;
}  // namespace

std::optional<DriverKind> driverKindNamed(std::string_view name) {
  if (name == "planned") return DriverKind::Planned;
  if (name == "guided") return DriverKind::Guided;
  if (name == "cautious") return DriverKind::Cautious;
  return std::nullopt;
}

DriveTuning cautiousTuning(DriveTuning t) {
  t.limits.cruise *= kCautiousShare;
  // v = sqrt(a / curvature): 60% of the speed in every curve is 36% of the sideways pull.
  t.limits.lateralAccel *= kCautiousShare * kCautiousShare;
  t.limits.decel *= 0.5f;
  t.stopDecel *= 0.5f;
  t.lookRange *= 1.5f;
  return t;
}

}  // namespace autopilot
