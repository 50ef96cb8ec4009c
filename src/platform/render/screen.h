#pragma once
// The window (or the device screen) in pixels. The shell keeps it up to date; headless it is
// the reference 1280 x 720.
namespace eng {

class Engine;

struct Screen {
  int width = 1280;
  int height = 720;
};

/// The engine's Screen service, or the default 1280 x 720 when none is installed.
Screen screenOf(const Engine& engine);

}  // namespace eng
