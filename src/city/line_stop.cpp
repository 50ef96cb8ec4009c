#include "city/line_stop.h"

#include <cmath>

#include "bus/front_trigger.h"
#include "city/traffic_lights.h"
#include "platform/path/path_follower.h"
#include "platform/scene/scene_object.h"

namespace game {

void LineStop::start() {
  at_.clear();
  auto* path = object().getComponent<eng::PathFollower>();
  if (!path) return;
  if (path->length() <= 0.f) path->rebuild();
  for (const Line& line : lines) at_.push_back(path->nearestDistance(line.point));
}

void LineStop::fixedUpdate() {
  auto* path = object().getComponent<eng::PathFollower>();
  const TrafficLights* rules = lights.get();
  if (!path || !rules || at_.empty()) return;
  const float length = path->length();
  if (length <= 0.f) return;
  bool wait = false;
  for (std::size_t i = 0; i < at_.size() && !wait; ++i) {
    const float ahead = std::fmod(at_[i] - path->distance() + length, length);
    if (ahead > kReach) continue;
    const Line& line = lines[i];
    wait = line.crossing >= 0 ? rules->crossingBusy(line.crossing) : !rules->mayEnter(line.junction, line.road, object());
  }
  if (wait) {
    // Asserted every step: the look-out may have set it going while the light is still red.
    if (!waiting_ || !path->paused()) holdVehicle(object(), true);
  } else if (waiting_) {
    holdVehicle(object(), false);
  }
  waiting_ = wait;
}

}  // namespace game
