#pragma once
// The gaps the boarding walk needs between a bus's waypoints, from the passengers' own pace and
// debounce: the data loader checks every bus layout against them.
#include "data/store.h"
#include "passengers/passenger_controller.h"
#include "platform/anim/clips.h"

namespace game {

/// A walker counts a waypoint only kDebounceReady seconds after the one before, covering
/// pace × the walk clip's speed meanwhile.
inline content::WalkLimits boardingWalkLimits() {
  const float walkSpeed = eng::PassengerClip::Settings{}.metresPerSecondPerUnit;
  return {walkSpeed * PassengerController::kAnimWalk * PassengerController::kDebounceReady,
          walkSpeed * PassengerController::kAnimWalkFast * PassengerController::kDebounceReady};
}

}  // namespace game
