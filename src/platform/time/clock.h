#pragma once
// The game clock. Real time drives it; the time scale slows or stops everything that
// runs in game time (delayed calls, sequences, movement, physics).
#include <cstdint>

namespace eng {

class Clock {
 public:
  /// Length of one physics step, seconds of scaled time.
  static constexpr double kFixedStep = 0.02;
  /// Longest real frame the clock accepts; longer frames are cut to this (seconds).
  static constexpr double kMaxRealFrame = 1.0 / 3.0;

  /// Game clock: scaled seconds since the engine started.
  double time() const { return time_; }
  /// Scaled seconds of this frame; inside a physics step, the fixed step (0.02).
  float deltaTime() const { return static_cast<float>(inFixedStep_ ? kFixedStep : deltaTime_); }
  /// Real seconds of this frame, after the cap.
  float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
  /// Real seconds since the engine started.
  double realtimeSinceStartup() const { return realTime_; }
  float fixedDeltaTime() const { return static_cast<float>(kFixedStep); }

  float timeScale() const { return timeScale_; }
  /// Any value from 0 up; negative values are a programmer error and are treated as 0.
  void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

  std::uint64_t frameCount() const { return frameCount_; }

  /// Starts a frame of `realSeconds`; returns the scaled time it adds.
  double beginFrame(double realSeconds);
  /// Marks that physics steps are running (deltaTime reads the fixed step).
  void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  double time_ = 0.0;
  double deltaTime_ = 0.0;
  double realDelta_ = 0.0;
  double realTime_ = 0.0;
  float timeScale_ = 1.f;
  bool inFixedStep_ = false;
  std::uint64_t frameCount_ = 0;
};

}  // namespace eng
