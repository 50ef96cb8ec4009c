#pragma once
// The share of the screen's resolution the 3D scene draws at (the UI always draws at the
// screen's own), picked from the frames as they come to keep them on time:
//  - a window of frames with a few late ones (a frame over one and a half budgets is a frame the
//    display missed) steps the scale down;
//  - a while of windows on time tries a step up; a step up that brings late frames back is taken
//    back, and the next try waits twice as long.
// Pauses of a quarter second or more (a scene loading, a tab in the background) are not frames.
// A fixed scale turns the picking off.
#include <optional>
#include <string_view>

namespace eng {

class ResolutionScale {
 public:
  static constexpr float kLowest = 0.5f;
  static constexpr float kStep = 0.85f;      ///< each step down keeps this share of each side
  static constexpr int kWindow = 30;         ///< frames judged together
  static constexpr int kLateInWindow = 3;    ///< late frames that make a window late
  static constexpr int kFirstTryUp = 4;      ///< windows on time before the first step up
  static constexpr int kLongestWait = 64;    ///< windows: the longest wait between tries up

  explicit ResolutionScale(double budgetMs = 1000.0 / 60.0) : budgetMs_(budgetMs) {}

  /// A setting's value: "auto" (or empty) picks; a number from 0.5 to 1 fixes the scale.
  /// Anything else is refused (false) and leaves the scale as it was.
  bool configure(std::string_view setting);
  void fix(std::optional<float> scale);
  bool automatic() const { return !fixed_; }

  /// One frame, from the one before to this one.
  void addFrame(double intervalMs);
  float scale() const { return fixed_ ? *fixed_ : scale_; }

 private:
  void judgeWindow();

  double budgetMs_;
  std::optional<float> fixed_;
  float scale_ = 1.f;
  int frames_ = 0, late_ = 0;
  int goodWindows_ = 0;
  int waitWindows_ = kFirstTryUp;
  bool justSteppedUp_ = false;
};

}  // namespace eng
