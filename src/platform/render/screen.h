#pragma once
// The window (or the device screen) in pixels. The shell keeps it up to date; headless it is
// the reference 1280 x 720.
namespace eng {

class Engine;

/// How far in from each edge of the screen controls must stay, in the screen's pixels: the
/// parts that rounded corners, a notch or a camera hole hide. Zero: all of it can be used.
struct SafeInsets {
  float left = 0.f;
  float top = 0.f;
  float right = 0.f;
  float bottom = 0.f;
  bool operator==(const SafeInsets&) const = default;
};

struct Screen {
  int width = 1280;
  int height = 720;
  /// Set from the settings file (and, in a browser, from the page's safe-area insets).
  SafeInsets safeArea{};
  bool operator==(const Screen&) const = default;
};

/// The engine's Screen service, or the default 1280 x 720 when none is installed.
Screen screenOf(const Engine& engine);

}  // namespace eng
