#pragma once
#include "platform/scene/engine.h"

namespace game {

/// Shows a map icon only once the map has placed it on its panel and only while its object is
/// in play (a route's stops hide with the route). Sits outside the HUD, so it also keeps icons
/// registered while the HUD is hidden off the screen.
class MapIconVisibility : public eng::ComponentOf<MapIconVisibility> {
 public:
  eng::Handle<eng::SceneObject> mapPanel;
  void lateUpdate() override;
};

}  // namespace game
