/*
 * Counts frames and late ones until a full window is judged, which may move the automatic scale
 * one step. A fixed scale overrides it and stops the counting. The automatic state is kept
 * meanwhile, so picking resumes where it stopped.
 */
#include "platform/render/resolution_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

bool ResolutionScale::configure(std::string_view setting) {
  if (setting.empty() || setting == "auto") {
    fix(std::nullopt);
    return true;
  }
  // (The browser build's C++ library reads no floating-point numbers with from_chars.)
  const std::string text(setting);
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // NaN would slip through both range comparisons, hence isfinite; the end test refuses trailing
  // text such as "0.8x".
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value < kLowest || value > 1.f) return false;
  fix(value);
  return true;
}

void ResolutionScale::fix(std::optional<float> scale) {
  fixed_ = scale ? std::optional<float>(std::clamp(*scale, kLowest, 1.f)) : std::nullopt;
}

void ResolutionScale::addFrame(double intervalMs) {
  // Written as a negated comparison so that NaN is dropped too.
  if (fixed_ || !(intervalMs >= 0.0) || intervalMs >= 250.0) return;
  ++frames_;
  if (intervalMs > 1.5 * budgetMs_) ++late_;
  if (frames_ >= kWindow) judgeWindow();
}

void ResolutionScale::judgeWindow() {
  const bool late = late_ >= kLateInWindow;
  frames_ = late_ = 0;
  if (late) {
    // The wait goes 4, 8, 16 up to 64 windows and is never shortened again.
    if (justSteppedUp_) waitWindows_ = std::min(waitWindows_ * 2, kLongestWait);
    justSteppedUp_ = false;
    goodWindows_ = 0;
    scale_ = std::max(kLowest, scale_ * kStep);
    return;
  }
  justSteppedUp_ = false;
  if (scale_ >= 1.f || ++goodWindows_ < waitWindows_) return;
  goodWindows_ = 0;
  // A step up undoes a step down; near full resolution it is full resolution.
  scale_ = scale_ / kStep > 0.999f ? 1.f : scale_ / kStep;
  justSteppedUp_ = true;
}

}  // namespace eng
