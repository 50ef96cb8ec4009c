#pragma once
#include "platform/scene/engine.h"

namespace eng {
class DrivingInput;
class Text;
}  // namespace eng

namespace game {

/// A one-line help that stays until the bus is first driven: by the player's keys, buttons or
/// tilt, or by the self-driving player, which works the vehicle's controls past these inputs and
/// so shows only as the bus moving off. (Up there it would cover the route's banner.)
class KeyHelp : public eng::ComponentOf<KeyHelp> {
 public:
  /// Metres per second: a bus this fast is under way (a standing bus jitters by a few tenths).
  static constexpr float kUnderWay = 1.f;

  static constexpr const char* kKeys = "WASD drive, Space brake, G gear, H horn, C view, R side, Esc pause";
  static constexpr const char* kTouch = "Hold GAS to drive, < > to steer, BRAKE to stop, hold SIDE > for the kerb";

  eng::Handle<eng::SceneObject> help;
  /// Its words: the keys, or the on-screen controls once the player plays by touch.
  eng::Handle<eng::Text> text;
  /// The kit's input, which knows when the player first drove.
  eng::Handle<eng::DrivingInput> input;
  void update() override;

 private:
  bool busUnderWay();
  eng::Handle<eng::SceneObject> bus_;
};

}  // namespace game
