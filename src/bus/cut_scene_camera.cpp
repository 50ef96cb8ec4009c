/*
 * Places and aims the camera from the bus's transform on each late update, and stays put without a
 * bus.
 */
#include "bus/cut_scene_camera.h"

namespace game {

void CutSceneCamera::lateUpdate() {
  const eng::SceneObject* bus = bus_.get(scene());
  if (!bus) return;
  const eng::Transform& t = bus->transform();
  transform().setPosition(t.transformPoint(offset));
  transform().lookAt(t.transformPoint(lookAt));
}

}  // namespace game
