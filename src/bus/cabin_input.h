#pragma once
#include <array>

#include "platform/scene/engine.h"

namespace eng {
class Button;
class DrivingControls;
}  // namespace eng

namespace game {

class GameManager;
class GearSelector;

/// The cabin's other hands on the driving screen, beside the kit's pedal and steering input:
/// the on-screen wheel (dragged across, or turned by the arrow keys), the arrow keys standing
/// in for tilting the device, G for the gear lever, H for the horn; it shows the steering
/// buttons or the wheel as the scheme in use says and lights that scheme's button. Sits on the
/// HUD, so it rests while the HUD is hidden.
class CabinInput : public eng::ComponentOf<CabinInput> {
 public:
  eng::Handle<eng::DrivingControls> controls;
  /// The on-screen wheel (shown for the wheel scheme).
  eng::Handle<eng::Button> wheelButton;
  /// The steering buttons' group (shown for the button scheme).
  eng::Handle<eng::SceneObject> steerButtons;
  eng::Handle<GearSelector> gearLever;
  eng::Handle<GameManager> flow;
  /// The steering-scheme buttons (buttons, tilt, wheel): the one in use is lit.
  std::array<eng::Handle<eng::Button>, 3> schemeButtons;
  /// Degrees the arrow keys turn the on-screen wheel per second.
  float keyWheelRate = 360.f;

  /// After the kit's input, so the keys' stand-ins win over what it read.
  int executionOrder() const override { return -4; }
  void onDisable() override;
  void update() override;

 private:
  float wheelAngle_ = 0.f;
  float grabX_ = 0.f;
  float grabAngle_ = 0.f;
  bool grabbing_ = false;
};

}  // namespace game
