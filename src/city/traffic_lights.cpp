#include "city/traffic_lights.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_object.h"

namespace game {

namespace {
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }
}  // namespace

void TrafficLights::start() {
  watched_.assign(movers.size(), {});
  for (std::size_t i = 0; i < movers.size(); ++i) {
    if (eng::SceneObject* m = movers[i].get()) watched_[i].position = flat(m->transform().position());
  }
  showLamps();
}

void TrafficLights::update() {
  showLamps();
  watchMovers();
}

void TrafficLights::showLamps() {
  const double now = time().time();
  const std::size_t junctions = plan.junctions().size();
  // A junction's lamps are looked at again only once one of its lights has changed.
  if (nextChange_.size() != junctions || now < shownAt_) nextChange_.assign(junctions, -1.0);
  shownAt_ = now;
  for (const Lamp& lamp : lamps) {
    if (lamp.junction < 0 || static_cast<std::size_t>(lamp.junction) >= junctions) continue;
    if (now < nextChange_[static_cast<std::size_t>(lamp.junction)]) continue;
    eng::SceneObject* o = lamp.object.get();
    if (!o) continue;
    const bool on = plan.phaseLight(lamp.junction, lamp.phase, now) == lamp.shows;
    if (o->activeSelf() != on) o->setActive(on);
  }
  for (std::size_t j = 0; j < junctions; ++j) {
    // A little early: the plan's sums may put a change a hair either side of where it falls.
    if (now >= nextChange_[j]) nextChange_[j] = now + plan.untilAnyChange(static_cast<int>(j), now) - 1e-6;
  }
}

void TrafficLights::watchMovers() {
  const float dt = time().deltaTime();
  if (watched_.size() != movers.size()) watched_.resize(movers.size());
  for (std::size_t i = 0; i < movers.size(); ++i) {
    eng::SceneObject* m = movers[i].get();
    if (!m) continue;
    const glm::vec2 p = flat(m->transform().position());
    if (dt > 0.f) watched_[i].velocity = (p - watched_[i].position) / dt;
    watched_[i].position = p;
  }
}

bool TrafficLights::mayEnter(int j, int road, const eng::SceneObject& self) const {
  if (j < 0 || static_cast<std::size_t>(j) >= plan.junctions().size()) return true;
  if (plan.phases(j) > 0) return lightFor(j, road) == Light::Green;
  if (plan.hasPriority(j, road)) return true;
  const Junction& jn = plan.junctions()[static_cast<std::size_t>(j)];
  for (std::size_t i = 0; i < movers.size() && i < watched_.size(); ++i) {
    const eng::SceneObject* m = movers[i].get();
    if (!m || m == &self || !m->activeInHierarchy()) continue;
    const glm::vec2 p = watched_[i].position;
    const glm::vec2 off = glm::abs(p - jn.centre);
    if (off.x <= jn.half.x + 1.f && off.y <= jn.half.y + 1.f) return false;  // crossing now
    const glm::vec2 toCentre = jn.centre - p;
    const float distance = glm::length(toCentre);
    if (distance > kYieldReach + glm::max(jn.half.x, jn.half.y) || distance < 1e-3f) continue;
    const glm::vec2 v = watched_[i].velocity;
    const float speed = glm::length(v);
    if (speed < 1.f || glm::dot(v, toCentre) / (speed * distance) < 0.7f) continue;  // not coming
    const int from = plan.arrivalRoad(j, v / speed);
    // Those behind on the same road, and others who must yield too, do not hold it up.
    if (from == road || !plan.hasPriority(j, from)) continue;
    return false;
  }
  return true;
}

bool TrafficLights::vehicleNear(const Crossing& c) const {
  const glm::vec2 a = flat(c.from), b = flat(c.to);
  const glm::vec2 middle = (a + b) * 0.5f;
  const glm::vec2 across = glm::normalize(b - a);
  const float halfLength = glm::length(b - a) * 0.5f;
  for (std::size_t i = 0; i < movers.size() && i < watched_.size(); ++i) {
    const eng::SceneObject* m = movers[i].get();
    if (!m || !m->activeInHierarchy()) continue;
    const glm::vec2 rel = watched_[i].position - middle;
    // Standing over it (a bus reaches some 6 m either side of its middle).
    if (std::fabs(glm::dot(rel, across)) <= halfLength && std::fabs(rel.x * across.y - rel.y * across.x) <= kOverCrossing) return true;
    // Anything close, standing or not (it may move off or turn in any moment); further off,
    // anything coming at it fast.
    const float distance = glm::length(rel);
    if (distance < kWalkerRoom) return true;
    const glm::vec2 v = watched_[i].velocity;
    const float speed = glm::length(v);
    if (speed < 0.5f) continue;
    if (glm::dot(v, -rel) / (speed * distance) > 0.5f && distance < speed * kWalkerWarning) return true;
  }
  return false;
}

bool TrafficLights::mayCross(int c) const {
  if (c < 0 || static_cast<std::size_t>(c) >= crossings.size()) return false;
  const Crossing& x = crossings[static_cast<std::size_t>(c)];
  if (plan.phases(x.junction) > 0) {
    if (lightFor(x.junction, x.road) != Light::Red) return false;
    // Over before the cars get their green; on a road too wide for that, at the start of the red.
    const float walk = glm::length(x.to - x.from) / kWalkPace;
    const float need = std::min(walk, plan.longestRed(x.junction) - 1.f);
    if (plan.untilGreen(x.junction, x.road, time().time()) < need) return false;
  }
  return !vehicleNear(x);
}

void TrafficLights::setWalking(int c, bool walking) {
  if (c < 0 || static_cast<std::size_t>(c) >= crossings.size()) return;
  if (walking_.size() != crossings.size()) walking_.resize(crossings.size(), 0);
  int& n = walking_[static_cast<std::size_t>(c)];
  n = std::max(0, n + (walking ? 1 : -1));
}

bool TrafficLights::crossingBusy(int c) const {
  return c >= 0 && static_cast<std::size_t>(c) < walking_.size() && walking_[static_cast<std::size_t>(c)] > 0;
}

JunctionAhead TrafficLights::ahead(glm::vec3 position, glm::vec3 forward, float range, bool signalledOnly) const {
  JunctionAhead best;
  best.metres = range;
  glm::vec2 f = flat(forward);
  const float len = glm::length(f);
  if (len < 1e-4f) return {};
  f /= len;
  const glm::vec2 p = flat(position);
  const auto& js = plan.junctions();
  for (std::size_t j = 0; j < js.size(); ++j) {
    if (signalledOnly && plan.phases(static_cast<int>(j)) == 0) continue;
    const glm::vec2 rel = js[j].centre - p;
    const float along = glm::dot(rel, f);
    if (along <= 0.f || along > range + 40.f) continue;
    const float side = std::fabs(rel.x * f.y - rel.y * f.x);
    // The crossing area's reach along and across the line of travel.
    const float alongHalf = std::fabs(f.x) * js[j].half.x + std::fabs(f.y) * js[j].half.y;
    const float acrossHalf = std::fabs(f.y) * js[j].half.x + std::fabs(f.x) * js[j].half.y;
    if (side > acrossHalf) continue;
    const float metres = along - alongHalf;
    // Already inside: what matters is the next one.
    if (metres < 0.f || metres > best.metres) continue;
    best.junction = static_cast<int>(j);
    best.metres = metres;
    best.road = plan.arrivalRoad(static_cast<int>(j), f);
  }
  if (best.junction < 0) return {};
  return best;
}

}  // namespace game
