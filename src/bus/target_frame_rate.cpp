/*
 * Compares the application's frame-rate target with its own every frame and writes only when they
 * differ.
 */
#include "bus/target_frame_rate.h"

#include "platform/app/application.h"

namespace game {

void TargetFrameRate::start() { service<eng::Application>().setVSyncCount(0); }

void TargetFrameRate::update() {
  auto& app = service<eng::Application>();
  if (app.targetFrameRate() != target) app.setTargetFrameRate(target);
}

}  // namespace game
