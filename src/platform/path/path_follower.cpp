#include "platform/path/path_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
// Corners are drawn with one sample per this many degrees of turn.
constexpr float kDegreesPerSample = 7.5f;

float headingOf(glm::vec3 direction) { return std::atan2(direction.x, direction.z) * 180.f / kPi; }

float wrap180(float degrees) {
  float d = std::fmod(degrees + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

glm::vec3 safeNormalize(glm::vec3 v, glm::vec3 fallback) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}
}  // namespace

void PathFollower::rebuild() {
  loop_.clear();
  length_ = 0.f;
  built_ = true;
  // Consecutive duplicates would give corners no direction.
  std::vector<glm::vec3> pts;
  for (const glm::vec3& p : points) {
    if (pts.empty() || glm::distance(pts.back(), p) > 1e-3f) pts.push_back(p);
  }
  while (pts.size() > 1 && glm::distance(pts.front(), pts.back()) <= 1e-3f) pts.pop_back();
  const std::size_t n = pts.size();
  if (n < 2) return;

  std::vector<glm::vec3> line, tangents;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 prev = pts[(i + n - 1) % n], at = pts[i], next = pts[(i + 1) % n];
    const glm::vec3 in = safeNormalize(at - prev, {0, 0, 1});
    const glm::vec3 out = safeNormalize(next - at, in);
    const float turn = std::acos(std::clamp(glm::dot(in, out), -1.f, 1.f));
    if (turn < 0.02f || cornerRadius <= 0.f) {
      line.push_back(at);
      tangents.push_back(safeNormalize(in + out, out));
      continue;
    }
    // Cut the corner by an arc of the radius asked, or smaller where the legs are short.
    const float legs = 0.5f * std::min(glm::distance(prev, at), glm::distance(at, next));
    const float cut = std::min(cornerRadius * std::tan(std::min(turn, 3.1f) * 0.5f), legs);
    const glm::vec3 a = at - in * cut, b = at + out * cut;
    const int samples = std::max(2, static_cast<int>(std::ceil(turn * 180.f / kPi / kDegreesPerSample)));
    for (int k = 0; k <= samples; ++k) {
      const float t = static_cast<float>(k) / samples;
      line.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * at + t * t * b);
      tangents.push_back(safeNormalize((1 - t) * (at - a) + t * (b - at), out));
    }
  }
  float at = 0.f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    loop_.push_back({line[i], tangents[i], at});
    at += glm::distance(line[i], line[(i + 1) % line.size()]);
  }
  length_ = at;
}

float PathFollower::length() const { return length_; }

void PathFollower::setDistance(float metres) {
  if (!built_) rebuild();
  distance_ = length_ > 0.f ? std::fmod(std::fmod(metres, length_) + length_, length_) : 0.f;
  placed_ = true;
}

void PathFollower::pose(float at, glm::vec3& position, glm::vec3& direction) const {
  const std::size_t n = loop_.size();
  // The last sample whose distance is at or before `at`. The follower creeps forward, so it is
  // nearly always the one found last time or just after it.
  auto last = [&](std::size_t i) { return loop_[i].at <= at && (i + 1 == n || loop_[i + 1].at > at); };
  std::size_t i = cursor_ < n ? cursor_ : 0;
  if (!last(i)) {
    if (i + 1 < n && last(i + 1)) {
      ++i;
    } else {
      auto it = std::upper_bound(loop_.begin(), loop_.end(), at, [](float d, const Sample& s) { return d < s.at; });
      i = it == loop_.begin() ? 0 : static_cast<std::size_t>(it - loop_.begin()) - 1;
    }
  }
  cursor_ = i;
  const Sample& s0 = loop_[i];
  const Sample& s1 = loop_[(i + 1) % n];
  const float segment = glm::distance(s0.position, s1.position);
  const float t = segment > 1e-6f ? std::clamp((at - s0.at) / segment, 0.f, 1.f) : 0.f;
  position = glm::mix(s0.position, s1.position, t);
  // The heading turns smoothly between the tangents of the samples.
  direction = safeNormalize(glm::mix(s0.tangent, s1.tangent, t), s0.tangent);
}

float PathFollower::nearestDistance(glm::vec3 p) const {
  float best = 0.f, bestD2 = 1e30f;
  const std::size_t n = loop_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 a = loop_[i].position, b = loop_[(i + 1) % n].position;
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    const glm::vec3 q = a + ab * t;
    const float d2 = glm::dot(p - q, p - q);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = loop_[i].at + std::sqrt(len2) * t;
    }
  }
  return best;
}

void PathFollower::pause(float seconds) {
  paused_ = true;
  resumeAt_ = seconds > 0.f ? time().time() + seconds : -1.0;
  if (auto* body = object().getComponent<Rigidbody>(); body && !body->isKinematic()) {
    body->setVelocity(glm::vec3(0.f));
    body->setAngularVelocity(glm::vec3(0.f));
  }
}

void PathFollower::resume() {
  paused_ = false;
  resumeAt_ = -1.0;
}

void PathFollower::start() {
  if (!built_) rebuild();
  if (length_ > 0.f && !placed_) distance_ = nearestDistance(transform().position());
}

void PathFollower::fixedUpdate() {
  if (paused_ && resumeAt_ >= 0.0 && time().time() >= resumeAt_) resume();
  if (paused_ || length_ <= 0.f) return;
  const float dt = time().deltaTime();
  glm::vec3 position, direction;
  pose(distance_, position, direction);
  const float heading = headingOf(direction);
  // Pitch and roll are kept. A level vehicle has both exactly 0: no need to work them out.
  const glm::quat now = transform().rotation();
  const glm::vec3 tilt = now.x == 0.f && now.z == 0.f ? glm::vec3(0.f) : transform().eulerAngles();
  transform().setPosition(position);
  transform().setEulerAngles({tilt.x, heading, tilt.z});

  const float step = speed * dt;
  if (auto* body = object().getComponent<Rigidbody>(); body && !body->isKinematic()) {
    // Carry a simulated body along: contacts see the motion, and the step lands it near the
    // next point of the path, where the next call puts it exactly.
    glm::vec3 nextPosition, nextDirection;
    pose(std::fmod(distance_ + step, length_), nextPosition, nextDirection);
    body->setVelocity(dt > 0.f ? (nextPosition - position) / dt : glm::vec3(0.f));
    const float turn = wrap180(headingOf(nextDirection) - heading) * kPi / 180.f;
    body->setAngularVelocity({0.f, dt > 0.f ? turn / dt : 0.f, 0.f});
  }
  distance_ = std::fmod(distance_ + step, length_);
}

}  // namespace eng
