#include "hud/mini_map.h"

#include "platform/vehicle/player_tag.h"

namespace game {

void MiniMap::start() { player = scene().findWithTag(eng::kPlayerTag); }

void MiniMap::lateUpdate() {
  eng::SceneObject* bus = player.get();
  if (!bus) return;  // no bus in this scene: the camera stays where it is
  const glm::vec3 p = bus->transform().position();
  transform().setPosition({p.x, transform().position().y, p.z});
  transform().setEulerAngles({90.f, bus->transform().eulerAngles().y, 0.f});
}

}  // namespace game
