#pragma once
// A run along a lamp's pavement into the post, in the real city: where a bus is put so that it
// strikes a given lamp, and which lamps leave it a clear run.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "city/street_post.h"
#include "platform/scene/scene.h"
#include "scenes/world_builder.h"

namespace content::test {

constexpr float kBusHalfWidth = 1.3f, kBusLength = 12.f;

struct Strike {
  const char* what;
  float kmh;
  float degrees;  ///< the bus's way, turned from along the pavement towards the road
  float offset;   ///< metres the post stands right of the bus's middle line
  bool bends;
};

// Where a bus coming along a lamp's pavement hits it, and which way it comes.
struct Approach {
  const Place* lamp;
  glm::vec3 way;     ///< unit, the bus's heading
  glm::vec3 centre;  ///< the bus's origin as placed, its nose a little short of the post
};

inline Approach approachOf(const Place& lamp, const Strike& s) {
  // The lamp's arm reaches over the road: along the pavement is to its right.
  const glm::vec3 toRoad = headingVector(lamp.heading), along = rightOf(toRoad);
  const float a = glm::radians(s.degrees);
  const glm::vec3 way = glm::normalize(along * std::cos(a) + toRoad * std::sin(a));
  const glm::vec3 centre = lamp.position - way * (kBusLength * 0.5f + 0.9f) - rightOf(way) * s.offset;
  return {&lamp, way, glm::vec3(centre.x, lamp.position.y + 0.05f, centre.z)};
}

/// True when nothing but the road, the pavement and this lamp stands where the bus comes from
/// and runs on to.
inline bool clearWay(const std::vector<Solid>& solids, const Approach& a) {
  const glm::vec3 from = a.centre - a.way * (kBusLength * 0.5f), to = a.lamp->position + a.way * 10.f;
  const glm::vec3 mid = (from + to) * 0.5f;
  const Rect corridor({mid.x, mid.z}, {kBusHalfWidth + 0.6f, glm::length(to - from) * 0.5f}, headingOf(a.way));
  for (const Solid& s : solids) {
    if (s.kind == SolidKind::Road || s.kind == SolidKind::Kerb) continue;
    const Rect r = footprint(s.box);
    if (s.kind == SolidKind::Post && glm::length(r.center - ground(a.lamp->position)) < 0.01f) continue;
    if (s.box.center.y - s.box.size.y * 0.5f > 3.5f) continue;  // crowns above the bus
    if (overlaps(corridor, r)) return false;
  }
  return true;
}

/// The first lamp of `world` not in `used` that leaves a clear run for `s` (added to `used`).
inline std::optional<Approach> freeApproach(const World& world, const Strike& s, std::vector<const Place*>& used) {
  const std::vector<Solid> solids = worldSolids(world);
  for (const Place& lamp : world.lamps) {
    if (std::find(used.begin(), used.end(), &lamp) != used.end()) continue;
    const Approach a = approachOf(lamp, s);
    if (!clearWay(solids, a)) continue;
    used.push_back(&lamp);
    return a;
  }
  return std::nullopt;
}

/// The post that stands for `lamp` in `scene`, or null.
inline game::StreetPost* postAt(eng::Scene& scene, const Place& lamp) {
  for (game::StreetPost* p : scene.findObjectsOfType<game::StreetPost>()) {
    if (glm::length(p->foot - lamp.position) < 0.01f) return p;
  }
  return nullptr;
}

}  // namespace content::test
