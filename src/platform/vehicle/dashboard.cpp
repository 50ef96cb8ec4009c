/*
 * Copies the bus controller's state into plain fields once per update, so the getters between two
 * updates agree with each other. The player handle is looked up by tag only at start, while the
 * controller behind it is fetched afresh each time.
 */
#include "platform/vehicle/dashboard.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng {

void Dashboard::remapAfterClone(const CloneMap& map) { player = map.remap(player); }

void Dashboard::start() {
  if (!player) player = Handle<SceneObject>(scene().findWithTag(kPlayerTag));
}

void Dashboard::update() {
  SceneObject* bus = player.get();
  const VehicleController* v = bus ? bus->getComponent<VehicleController>() : nullptr;
  if (!v) {
    // Without a bus or its controller the readings clear instead of freezing at their last values;
    // comfort_ is left alone.
    speedKmh_ = engineRpm_ = rpmFraction_ = 0.f;
    gear_ = 0;
    gearText_.assign(1, '-');  // (assigning the literal trips a false -Wrestrict in g++ 12)
    lamps_ = {};
    return;
  }
  speedKmh_ = v->speedKmh();
  engineRpm_ = v->engineRpm();
  rpmFraction_ = std::clamp(engineRpm_ / std::max(1.f, v->settings.maxRpm), 0.f, 1.f);
  gear_ = v->gear();
  gearText_ = gear_ < 0 ? "R" : std::to_string(gear_ + 1);
  lamps_.handbrake = v->handbrakeOn();
  lamps_.reverse = v->travelDirection() < 0;
  lamps_.braking = v->braking();
  lamps_.shifting = v->shifting();
  lamps_.engineOn = v->isActiveAndEnabled();
}

float Dashboard::comfortFill() const {
  // NaN fails every comparison, so the negated test catches it where `comfort_ <= 0.f` would not.
  if (!(comfort_ > 0.f)) return 0.f;  // also NaN
  return std::min(comfort_ / 100.f, 1.f);
}

}  // namespace eng
