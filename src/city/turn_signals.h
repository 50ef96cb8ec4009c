#pragma once
// The bus's turn signals, worked by the driver (Z and X, the shoulder buttons of a pad, the two
// arrow buttons on screen) and cancelled by themselves once the bus has turned that way and
// straightened up, as in a real vehicle. The arrow buttons blink while their side is on.
#include "data/way_line.h"
#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class Image;
}

namespace game {

class TurnSignals : public eng::ComponentOf<TurnSignals> {
 public:
  using Side = Turn::Side;
  /// Seconds the lamp is lit, then dark, while a signal is on.
  static constexpr float kBlinkHalf = 0.4f;
  /// Degrees the bus has to turn towards the signalled side before it can cancel...
  static constexpr float kCancelTurn = 50.f;
  /// ...and the most it may still be turning (degrees per second) when it does.
  static constexpr float kSettledRate = 6.f;

  // Scene references: the arrows that blink (the on-screen buttons' faces).
  eng::Handle<eng::Image> leftLamp;
  eng::Handle<eng::Image> rightLamp;

  /// Bound to the on-screen arrows and the keys: one side on, the same side again off.
  void OnClickLeftSignal() { toggle(Side::Left); }
  void OnClickRightSignal() { toggle(Side::Right); }
  Side side() const { return side_; }
  void cancel();
  /// Lit in this moment of the blink.
  bool lampLit() const;

  void update() override;
  const eng::CallTable& callTable() const override;

 private:
  void toggle(Side s);
  void selfCancel();
  void showLamps();
  eng::HeldTag bus_{eng::kPlayerTag};
  Side side_ = Side::None;
  double since_ = 0.0;      // game time the signal came on
  float startHeading_ = 0.f;
  float lastHeading_ = 0.f;
  bool headingKnown_ = false;
};

}  // namespace game
