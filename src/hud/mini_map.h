#pragma once
// On the map camera: hovers over the bus at the camera's own height, looking straight down and
// turned with the bus, so the top of the map is the way the bus faces.
#include "platform/scene/engine.h"

namespace game {

class MiniMap : public eng::ComponentOf<MiniMap> {
 public:
  /// The bus, found by its tag "Player" when the camera starts.
  eng::Handle<eng::SceneObject> player;

  void start() override;
  void lateUpdate() override;
};

}  // namespace game
