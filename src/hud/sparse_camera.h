#pragma once
#include "platform/scene/engine.h"

namespace eng {
class Camera;
}  // namespace eng

namespace game {

/// Lets a camera draw only one frame in `every` (the mini-map: its picture holds between
/// draws, and the whole city drawn a second time each frame costs more than the map is worth).
class SparseCamera : public eng::ComponentOf<SparseCamera> {
 public:
  eng::Handle<eng::Camera> camera;
  int every = 6;
  void lateUpdate() override;

 private:
  int frame_ = 0;
};

}  // namespace game
