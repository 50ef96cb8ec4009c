/*
 * Caps each real frame before scaling it, so a 2 s stall at scale 0.5 adds 1/6 s.
 */
#include "platform/time/clock.h"

#include <algorithm>

namespace eng {

double Clock::beginFrame(double realSeconds) {
  realDelta_ = std::clamp(realSeconds, 0.0, kMaxRealFrame);
  realTime_ += realDelta_;
  deltaTime_ = realDelta_ * static_cast<double>(timeScale_);
  time_ += deltaTime_;
  ++frameCount_;
  return deltaTime_;
}

}  // namespace eng
