#pragma once
// One tracked object on the mini-map and the icon copy made for it (owned by the record).
#include "platform/scene/handle.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace game {

struct MapObject {
  eng::Handle<eng::Image> icon;
  eng::Handle<eng::SceneObject> owner;
};

}  // namespace game
