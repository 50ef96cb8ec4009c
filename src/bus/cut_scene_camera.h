#pragma once
#include <glm/glm.hpp>

#include "platform/scene/engine.h"
#include "platform/scene/held_tag.h"
#include "platform/vehicle/player_tag.h"

namespace game {

/// The cut-scene camera: keeps beside the shown bus (found by its "Player" tag), looking at its
/// door. Offsets are in the bus's own space (x right, y up, z ahead), metres.
class CutSceneCamera : public eng::ComponentOf<CutSceneCamera> {
 public:
  glm::vec3 offset{11.f, 3.4f, -1.f};
  glm::vec3 lookAt{1.2f, 1.3f, 3.f};
  void onEnable() override { lateUpdate(); }
  void lateUpdate() override;

 private:
  eng::HeldTag bus_{eng::kPlayerTag};
};

}  // namespace game
