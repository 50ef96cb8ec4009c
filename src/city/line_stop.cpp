#include "city/line_stop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bus/front_trigger.h"
#include "city/traffic_lights.h"
#include "platform/path/path_follower.h"
#include "platform/scene/scene_object.h"

namespace game {

void LineStop::start() {
  at_.clear();
  order_.clear();
  auto* path = object().getComponent<eng::PathFollower>();
  path_ = path;
  if (!path) return;
  if (path->length() <= 0.f) path->rebuild();
  std::vector<std::pair<float, std::size_t>> along;
  for (std::size_t i = 0; i < lines.size(); ++i) along.emplace_back(path->nearestDistance(lines[i].point), i);
  std::sort(along.begin(), along.end());
  for (const auto& [at, line] : along) {
    at_.push_back(at);
    order_.push_back(line);
  }
}

void LineStop::fixedUpdate() {
  eng::PathFollower* path = path_.get();
  const TrafficLights* rules = lights.get();
  if (!path || !rules || at_.empty()) return;
  const float length = path->length();
  if (length <= 0.f) return;
  // Only the lines just ahead matter: from the first one not yet passed, on round the loop
  // while they are within reach.
  const float here = path->distance();
  const std::size_t n = at_.size();
  const std::size_t next = static_cast<std::size_t>(std::lower_bound(at_.begin(), at_.end(), here) - at_.begin());
  bool wait = false;
  for (std::size_t k = 0; k < n && !wait; ++k) {
    const std::size_t i = (next + k) % n;
    const float ahead = std::fmod(at_[i] - here + length, length);
    if (ahead > kReach) break;
    const Line& line = lines[order_[i]];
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
