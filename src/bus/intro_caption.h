#pragma once
#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace game {

/// A caption over the intro (the city's name while the driver walks to the bus): shown while
/// the shown bus still waits for its driver, gone once the driver is in.
class IntroCaption : public eng::ComponentOf<IntroCaption> {
 public:
  eng::Handle<eng::SceneObject> caption;
  void lateUpdate() override;

 private:
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
