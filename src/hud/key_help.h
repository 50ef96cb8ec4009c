#pragma once
#include "platform/scene/engine.h"

namespace eng {
class DrivingInput;
class Text;
}  // namespace eng

namespace game {

/// A one-line help that stays until the player first drives the bus.
class KeyHelp : public eng::ComponentOf<KeyHelp> {
 public:
  static constexpr const char* kKeys = "Arrows/WASD drive, Space brake, G gear, H horn, C view, Esc pause";
  static constexpr const char* kTouch = "Hold GAS to drive, < > to steer, BRAKE to stop, VIEW for the seat";

  eng::Handle<eng::SceneObject> help;
  /// Its words: the keys, or the on-screen controls once the player plays by touch.
  eng::Handle<eng::Text> text;
  /// The kit's input, which knows when the player first drove.
  eng::Handle<eng::DrivingInput> input;
  void update() override;
};

}  // namespace game
