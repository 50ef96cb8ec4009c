#pragma once
// The light of the next junction ahead of the bus, on the HUD: a small signal head with the lit
// lamp and the metres to the line, shown only when a junction with lights is near.
#include <array>

#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace game {

class TrafficLights;

class LightAhead : public eng::ComponentOf<LightAhead> {
 public:
  /// Metres ahead within which the light is shown.
  static constexpr float kRange = 90.f;

  // Scene references.
  eng::Handle<TrafficLights> lights;
  eng::Handle<eng::SceneObject> panel;
  /// Red, amber and green lamps, top to bottom.
  std::array<eng::Handle<eng::Image>, 3> lamps;
  eng::Handle<eng::Text> metres;

  void update() override;

 private:
  void hide();
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
