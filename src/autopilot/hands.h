#pragma once
// The self-driving player's hands on the screen: a tap on a button the way a person's finger
// lands (at most one every few frames), closing an advert that covers the screen, and a short
// word on what it last did.
#include <string>

#include "autopilot/screen.h"

namespace eng {
class Engine;
}

namespace autopilot {

class Hands {
 public:
  /// `framesBetweenTaps`: frames to rest after each tap.
  explicit Hands(int framesBetweenTaps) : framesBetweenTaps_(framesBetweenTaps) {}

  /// Call once at the start of every frame: the rest after a tap counts down.
  void nextFrame() {
    if (cooldown_ > 0) --cooldown_;
  }
  /// Still resting after the last tap: nothing is tapped this frame.
  bool resting() const { return cooldown_ > 0; }

  /// Presses `button` through the UI as a tap does; false while resting, for a button not
  /// shown, or when the press is refused.
  bool tap(const SeenButton* button, const char* what);
  /// Taps the first button called one of `names` within a panel called one of `within`.
  bool tap(const Screen& screen, const Names& names, const Names& within, const char* what);
  /// Closes the local network's full-screen advert when one shows; false otherwise.
  bool closeFullScreenAd(eng::Engine& engine);

  /// A short word on what the autopilot is doing (for logs and stuck runs).
  std::string doing;

 private:
  int framesBetweenTaps_;
  int cooldown_ = 0;
};

}  // namespace autopilot
