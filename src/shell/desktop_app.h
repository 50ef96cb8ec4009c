#pragma once
// The desktop front end: one SDL2 window with an OpenGL renderer, the UI drawn with Dear ImGui,
// sound through an SDL audio device, and keyboard, mouse, touch and gamepad mapped onto the
// engine's input. It runs the engine's frames and draws them; no game logic lives here.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/overdraw.h"
#include "shell/window.h"

namespace eng {
class Engine;
class FrameStats;
}

namespace shell {

struct DesktopOptions {
  WindowOptions window;
  /// Ignore the frame-rate target (for measurements).
  bool uncapped = false;
  /// Write the window's picture here after `frames` frames, then stop.
  std::string screenshotFile;
  std::optional<int> frames;
  /// Stop after this many seconds of running frames (real time, capped per frame as the engine caps it).
  std::optional<double> seconds;
  /// Start with the F3 frame-time overlay shown.
  bool frameStats = false;
  /// Start in the overdraw view (F4): layers a pixel instead of colours, their mean on the F3
  /// overlay and in the log.
  bool overdraw = false;
  /// Font for the UI; the built-in one when it cannot be read.
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// Each frame's scene, milliseconds of work (input, tick, drawing) and game time go here as CSV.
  std::string frameTimesFile;
  /// Called once per frame before the engine's tick (a self-driving player, say).
  std::function<void(eng::Engine&)> beforeFrame;
  /// Called once, before the second frame: work the first picture need not wait for.
  std::function<void(eng::Engine&)> afterFirstFrame;
  /// When set, every frame's time (input to swap, ms) is added here under its scene's name,
  /// and memory is sampled now and then. Owned by the caller.
  eng::FrameStats* frameTimes = nullptr;
};

/// One window attached to an engine. open() once, then frame() until it returns false.
class DesktopSession {
 public:
  DesktopSession(eng::Engine& engine, DesktopOptions options);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  /// Opens the window, renderer, UI drawing and sound; false (logged) when there is no window.
  bool open();
  /// Reads input, runs one engine frame, draws it and paces; false once the game should stop.
  bool frame();
  /// Clears the window and swaps, nothing else: the floor a drawn frame is measured against.
  void clearAndSwap();
  /// Waits until the driver has finished the last swapped frame (measurements time a frame to
  /// the end of its own drawing, not into the next one's wait).
  void waitForFrame();
  /// Turns the overdraw view on or off from the next frame.
  void showOverdraw(bool on);
  /// Layers a pixel of the last frame, scene and UI, while the overdraw view is on.
  OverdrawLayers overdrawLastFrame() const;
  /// What the last frame sent to the driver: what a frame's drawing cost scales with.
  struct DrawCounts {
    std::size_t sceneDraws = 0, sceneTriangles = 0, uiDraws = 0;
  };
  DrawCounts drawnLastFrame() const;
  /// False when the picture asked for with `screenshotFile` could not be written.
  bool screenshotWritten() const;
  /// Puts the frame-times file in place; false (logged) when it could not be written.
  bool finishFiles();

 private:
  struct Parts;
  void openAudio();
  /// Draws the 3D scene at the resolution scale, stretched over the window.
  void renderScene(int width, int height, double realSeconds);
  /// Runs with a fixed frame count or no pacing are pictures and measurements: the scene draws at
  /// full resolution there unless the setting fixes a scale.
  bool measured() const;
  /// The share of the window's resolution the 3D scene draws at.
  float sceneScale() const;
  void present();
  eng::Engine& engine_;
  DesktopOptions options_;
  std::unique_ptr<Parts> parts_;
};

/// Runs the game in a window until the player quits (or `frames` or `seconds` have run). Returns
/// the process exit code; 1 with a message in the log when no window can be opened or the
/// asked-for screenshot cannot be written.
int runDesktop(eng::Engine& engine, const DesktopOptions& options);

}  // namespace shell
