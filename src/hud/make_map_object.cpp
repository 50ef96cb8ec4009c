/*
 * Ties an object's mini-map record to its lifetime; the record list is static, so registering
 * needs no controller instance to exist yet.
 */
#include "hud/make_map_object.h"

#include "hud/mini_map_controller.h"

namespace game {

void MakeMapObject::start() {
  eng::Image* img = iconImage.get();
  if (!img) {
    log().error("MakeMapObject on '" + object().name() + "' has no icon image; it is not shown on the map");
    return;
  }
  MiniMapController::RegisterMapObject(object(), *img);
}

void MakeMapObject::onDestroy() { MiniMapController::RemoveMapObject(object()); }

}  // namespace game
