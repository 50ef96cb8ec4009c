#include "hud/mini_map_controller.h"

#include "platform/ui/rect_transform.h"

namespace game {

namespace {
// Unlike std::clamp this stays defined when the panel is narrower than its insets.
float clampTo(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

std::vector<MapObject>& MiniMapController::mapObjects() {
  static std::vector<MapObject> objects;
  return objects;
}

void MiniMapController::resetMapObjects() { mapObjects().clear(); }

void MiniMapController::RegisterMapObject(eng::SceneObject& obj, eng::Image& img) {
  eng::SceneObject& copy = img.object().scene().instantiate(img.object());
  mapObjects().push_back(MapObject{copy.getComponent<eng::Image>(), obj.handle()});
}

void MiniMapController::RemoveMapObject(eng::SceneObject& obj) {
  auto& list = mapObjects();
  std::vector<MapObject> kept;
  kept.reserve(list.size());
  for (MapObject& m : list) {
    if (m.owner.id() != obj.instanceId()) {
      kept.push_back(std::move(m));
      continue;
    }
    // The icon copy belongs to the record: it goes with it.
    if (eng::Image* icon = m.icon.get()) icon->object().scene().destroy(icon->object());
  }
  list = std::move(kept);
}

void MiniMapController::update() {
  updateDelay -= time().deltaTime();
  if (updateDelay <= 0.f) {
    updateDelay = kRedrawInterval;
    DrawIcons();
  }
}

void MiniMapController::DrawIcons() {
  eng::Camera* camera = mapCamera.get();
  const auto* panel = object().getComponent<eng::RectTransform>();
  if (!camera || !panel) return;
  auto& list = mapObjects();
  for (std::size_t i = 0; i < list.size(); ++i) {
    eng::Image* icon = list[i].icon.get();
    eng::SceneObject* owner = list[i].owner.get();
    if (!icon || !owner) continue;  // gone with its scene
    // A hidden object (a stop of an earlier trip) is not on the map either.
    icon->object().setActive(owner->activeInHierarchy());
    const glm::vec3 v = camera->worldToViewportPoint(owner->transform().position());
    eng::SceneObject& iconObject = icon->object();
    if (auto* rt = iconObject.getComponent<eng::RectTransform>()) {
      rt->setParent(&object(), true);
    } else {
      iconObject.transform().setParent(&transform(), true);
    }
    const auto c = panel->worldCorners();
    const float w = panel->width(), h = panel->height();
    const float x = clampTo(c[0].x + v.x * w, c[0].x + kEdgeInset, c[2].x - kEdgeInset);
    const float y = clampTo(c[0].y + v.y * h, c[0].y + kEdgeInset, c[1].y - kEdgeInset);
    iconObject.transform().setPosition({x, y, 0.f});
  }
}

}  // namespace game
