/*
 * Measures a line of points on the ground and finds places and bends along it. The constructor
 * stores each point's distance from the start in s_, in step with points_; pointAt turns such a
 * distance back into a position, and nearest and nextTurn both work through it.
 */
#include "data/way_line.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kDeg = 180.f / 3.14159265f;
// A turn is judged over this stretch of the way, metres: long enough for a junction's curve.
constexpr float kTurnSpan = 24.f;
constexpr float kStep = 2.f;

float flatLength(glm::vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }

// Degrees turned from direction a to direction b; positive to the right (0 faces +Z, 90 +X).
float turnBetween(glm::vec3 a, glm::vec3 b) {
  // The raw difference can pass half a circle: from 170 to -170 it is -340, which wrap180 makes
  // 20, a small right turn.
  return wrap180((std::atan2(b.x, b.z) - std::atan2(a.x, a.z)) * kDeg);
}

}  // namespace

float wrap180(float degrees) {
  // fmod keeps the sign of its first argument, so a negative rest is lifted by 360. 190 gives 10,
  // then -170; 180 itself comes out as -180.
  float d = std::fmod(degrees + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

WayLine::WayLine(std::vector<glm::vec3> points) : points_(std::move(points)) {
  s_.reserve(points_.size());
  float s = 0.f;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) s += flatLength(points_[i] - points_[i - 1]);
    s_.push_back(s);
  }
}

WayLine::Nearest WayLine::nearest(glm::vec3 p, float from, float to) const {
  Nearest best{0.f, 1e9f};
  if (points_.empty()) return best;
  if (points_.size() == 1) return {0.f, flatLength(p - points_[0])};
  from = std::max(0.f, from);
  to = std::min(length(), to);
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    if (s_[i + 1] < from || s_[i] > to) continue;
    const glm::vec3 a = points_[i], b = points_[i + 1];
    glm::vec3 ab = b - a;
    ab.y = 0.f;
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    // Two points in one place give no direction to project on, so t stays 0.
    float t = len2 > 1e-8f ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    // Cut to the window before measuring, so the distance belongs to the place returned.
    const float s = std::clamp(s_[i] + t * (s_[i + 1] - s_[i]), from, to);
    const float d = flatLength(p - pointAt(s));
    if (d < best.distance) best = {s, d};
  }
  return best;
}

glm::vec3 WayLine::pointAt(float s) const {
  if (points_.empty()) return glm::vec3(0.f);
  if (s <= 0.f || points_.size() == 1) return points_.front();
  if (s >= length()) return points_.back();
  // Finds the last point at or before s: with s_ of 0, 10, 30 and s = 12, i is 1 and t is 0.1.
  const auto it = std::upper_bound(s_.begin(), s_.end(), s);
  const std::size_t i = static_cast<std::size_t>(it - s_.begin()) - 1;
  const float span = s_[i + 1] - s_[i];
  const float t = span > 1e-6f ? (s - s_[i]) / span : 0.f;
  return points_[i] + (points_[i + 1] - points_[i]) * t;
}

Turn WayLine::nextTurn(float s, float range, float minDegrees) const {
  const auto turnedAt = [this](float at) {
    const glm::vec3 in = pointAt(at + 1.f) - pointAt(at);
    const glm::vec3 out = pointAt(at + kTurnSpan) - pointAt(at + kTurnSpan - 1.f);
    if (flatLength(in) < 1e-3f || flatLength(out) < 1e-3f) return 0.f;
    return turnBetween(in, out);
  };
  // Keeps the whole span on the way; from s = 0 on, a way shorter than kTurnSpan yields no turn.
  const float end = std::min(length() - kTurnSpan, s + range);
  for (float at = s; at <= end; at += kStep) {
    const float turned = turnedAt(at);
    if (std::fabs(turned) < minDegrees) continue;
    // The turn's middle is where the span takes in most of it.
    float best = at, most = std::fabs(turned);
    for (float later = at + kStep; later <= std::min(end, at + kTurnSpan); later += kStep) {
      const float t = std::fabs(turnedAt(later));
      if (t > most) {
        most = t;
        best = later;
      }
    }
    return {turned > 0.f ? Turn::Side::Right : Turn::Side::Left, best + kTurnSpan / 2.f - s};
  }
  return {};
}

}  // namespace game
