#pragma once
// On every object shown on the mini-map: registers it with its icon template when it starts
// and removes it when it is destroyed.
#include "platform/scene/engine.h"
#include "platform/ui/image.h"

namespace game {

class MakeMapObject : public eng::ComponentOf<MakeMapObject> {
 public:
  /// Template of this object's icon.
  eng::Handle<eng::Image> iconImage;

  void start() override;
  void onDestroy() override;
};

}  // namespace game
