/*
 * Sets the active flag of each live icon every frame, after the normal updates.
 */
#include "hud/map_icon_visibility.h"

#include "hud/mini_map_controller.h"
#include "platform/ui/image.h"

namespace game {

void MapIconVisibility::lateUpdate() {
  const eng::SceneObject* panel = mapPanel.get();
  for (const MapObject& m : MiniMapController::mapObjects()) {
    eng::Image* icon = m.icon.get();
    const eng::SceneObject* owner = m.owner.get();
    if (!icon || !owner) continue;
    const eng::Transform* parent = icon->object().transform().parent();
    // An icon is copied without a parent and joins the panel at the next redraw, so until then
    // this keeps it hidden.
    const bool placed = panel && parent == &panel->transform();
    const bool inPlay = placed && owner->activeInHierarchy();
    if (icon->object().activeSelf() != inPlay) icon->object().setActive(inPlay);
  }
}

}  // namespace game
