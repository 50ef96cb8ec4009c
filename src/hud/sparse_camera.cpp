/*
 * Enables the camera on the first frame of each cycle; `every` below 1 counts as 1.
 */
#include "hud/sparse_camera.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace game {

void SparseCamera::lateUpdate() {
  if (eng::Camera* c = camera.get()) c->setEnabled(frame_ == 0);
  frame_ = (frame_ + 1) % std::max(1, every);
}

}  // namespace game
