/*
 * Turns a list of ground points into a line sampled at near-even steps, with a distance, a bend
 * and an allowed speed for each point. The constructor fills four parallel vectors that share one
 * index, then sets the speeds from default limits; setSpeedLimits can run again later, since it
 * reads just distances and bends. Queries find their segment through indexAt and work from its two
 * ends. They test for a line of fewer than two points first, because indexAt cannot serve one.
 */
#include "autopilot/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }

// Signed angle from a to b in radians. atan2 uses the ratio of cross to dot, so neither vector has
// to be of unit length.
float angleBetween(glm::vec3 a, glm::vec3 b) {
  const float cross = a.x * b.z - a.z * b.x;
  return std::atan2(cross, glm::dot(a, b));
}

// Half the bus's length: a curve slows the whole bus, not just its middle.
constexpr float kCurveWindow = 6.f;

}  // namespace

Path::Path(const std::vector<glm::vec3>& input, float spacing) {
  std::vector<glm::vec3> pts;
  for (const glm::vec3& p : input) {
    const glm::vec3 f = flat(p);
    // Points within 1 mm of the last kept one are dropped, so a repeated point makes no segment
    // without length or direction.
    if (pts.empty() || glm::length(f - pts.back()) > 1e-3f) pts.push_back(f);
  }
  if (pts.size() < 2) {
    points_ = pts;
    s_.assign(pts.size(), 0.f);
    curvature_.assign(pts.size(), 0.f);
    speed_.assign(pts.size(), 0.f);
    return;
  }
  // The floor keeps the loop below moving: a spacing of zero would never carry `at` past the
  // segment's end.
  spacing = std::max(0.1f, spacing);
  points_.push_back(pts.front());
  s_.push_back(0.f);
  float carried = 0.f;  // metres since the last emitted point
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const glm::vec3 a = pts[i - 1], b = pts[i];
    const float len = glm::length(b - a);
    float at = spacing - carried;
    while (at < len) {
      points_.push_back(a + (b - a) * (at / len));
      s_.push_back(s_.back() + glm::length(points_.back() - points_[points_.size() - 2]));
      at += spacing;
    }
    // `at` has gone one step too far, so at - spacing is the last place emitted. With spacing 1
    // and a 2.5 m segment, points fall at 1 and 2, `at` ends at 3 and 0.5 m is carried.
    carried = len - (at - spacing);
    // Keep the corners themselves, so the line loses no length.
    if (i + 1 < pts.size() && carried > 1e-3f) {
      points_.push_back(b);
      s_.push_back(s_.back() + glm::length(points_.back() - points_[points_.size() - 2]));
      carried = 0.f;
    }
  }
  // The last input point closes the line unless a sample already lies within 1 mm of it, so
  // length() runs to the true end.
  if (glm::length(points_.back() - pts.back()) > 1e-3f) {
    points_.push_back(pts.back());
    s_.push_back(s_.back() + glm::length(points_.back() - points_[points_.size() - 2]));
  }

  // Curvature from the change of direction over about two metres either side.
  const std::size_t n = points_.size();
  // Two metres counted in samples: 2 at spacing 1, 20 at 0.1, and at least one neighbour when the
  // spacing is wide.
  const std::size_t k = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(2.f / spacing)));
  curvature_.assign(n, 0.f);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lo = i >= k ? i - k : 0;
    const std::size_t hi = std::min(n - 1, i + k);
    // The first and last points lack a neighbour on one side and keep curvature 0.
    if (lo == i || hi == i) continue;
    const glm::vec3 d1 = points_[i] - points_[lo];
    const glm::vec3 d2 = points_[hi] - points_[i];
    // The mean of the two chords is the distance over which the direction changes. A square corner
    // with 2 m either side gives 1.571 / 2 = 0.785, a radius of about 1.27 m.
    const float arc = 0.5f * (glm::length(d1) + glm::length(d2));
    // angleBetween is counter-clockwise seen from above: a bend to the left.
    if (arc > 1e-4f) curvature_[i] = -angleBetween(d1, d2) / arc;
  }
  setSpeedLimits(SpeedLimits{});
}

void Path::setSpeedLimits(const SpeedLimits& limits) {
  const std::size_t n = points_.size();
  speed_.assign(n, 0.f);
  if (n < 2) return;
  std::vector<float> raw(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float k = std::fabs(curvature_[i]);
    const float v = k > 1e-5f ? std::sqrt(limits.lateralAccel / k) : limits.cruise;
    // With the default limits a 12 m radius gives sqrt(1.8 * 12), about 4.6 m/s. The inner min
    // keeps the lower bound from passing the upper one when cruise is set below slowest, which
    // std::clamp does not allow.
    raw[i] = std::clamp(v, std::min(limits.slowest, limits.cruise), limits.cruise);
  }
  // Each point takes the slowest curve within half a bus length.
  std::size_t lo = 0;
  // Distances never fall along the line, so `lo` moves forward and need not start again for each
  // point.
  for (std::size_t i = 0; i < n; ++i) {
    while (s_[i] - s_[lo] > kCurveWindow) ++lo;
    float v = raw[i];
    for (std::size_t j = lo; j < n && s_[j] - s_[i] <= kCurveWindow; ++j) v = std::min(v, raw[j]);
    speed_[i] = v;
  }
  // Slow down in time: for every curve and for the end, where the bus stands still.
  speed_[n - 1] = 0.f;
  // Backwards from the end, each point may be no faster than braking to the next one allows: v^2 =
  // next^2 + 2 * decel * ds. At 2.4 m/s^2 and 1 m steps the last speeds are 0, 2.19 and 3.10 m/s
  // going back.
  for (std::size_t i = n - 1; i-- > 0;) {
    const float ds = s_[i + 1] - s_[i];
    speed_[i] = std::min(speed_[i], std::sqrt(speed_[i + 1] * speed_[i + 1] + 2.f * limits.decel * ds));
  }
}

// Needs at least two points, or size() - 2 wraps round. A distance exactly on a point picks the
// segment starting there; the end of the line falls back to the last segment.
std::size_t Path::indexAt(float s) const {
  // The segment [i, i + 1] holding s.
  const auto it = std::upper_bound(s_.begin(), s_.end(), s);
  if (it == s_.begin()) return 0;
  const std::size_t i = static_cast<std::size_t>(it - s_.begin()) - 1;
  return std::min(i, points_.size() - 2);
}

glm::vec3 Path::pointAt(float s) const {
  if (points_.empty()) return glm::vec3(0.f);
  if (empty()) return points_.front();
  if (s <= 0.f) return points_.front();
  if (s >= length()) return points_.back() + directionAt(length()) * (s - length());
  const std::size_t i = indexAt(s);
  const float seg = s_[i + 1] - s_[i];
  const float t = seg > 1e-6f ? (s - s_[i]) / seg : 0.f;
  return points_[i] + (points_[i + 1] - points_[i]) * t;
}

glm::vec3 Path::directionAt(float s) const {
  if (empty()) return {0.f, 0.f, 1.f};
  const std::size_t i = indexAt(std::clamp(s, 0.f, length()));
  const glm::vec3 d = points_[i + 1] - points_[i];
  const float len = glm::length(d);
  return len > 1e-6f ? d / len : glm::vec3(0.f, 0.f, 1.f);
}

float Path::curvatureAt(float s) const { return std::fabs(bendAt(s)); }

float Path::bendAt(float s) const {
  if (empty() || s < 0.f || s > length()) return 0.f;
  // Taken from the segment's first point without blending, unlike the speed.
  return curvature_[indexAt(s)];
}

float Path::speedAt(float s) const {
  if (empty() || s >= length()) return 0.f;
  if (s <= 0.f) return speed_.front();
  const std::size_t i = indexAt(s);
  const float seg = s_[i + 1] - s_[i];
  const float t = seg > 1e-6f ? (s - s_[i]) / seg : 0.f;
  return speed_[i] + (speed_[i + 1] - speed_[i]) * t;
}

// Tries the segments from the one holding `from` up to `to` and keeps the nearest. A narrow window
// stops a line that crosses itself from matching a later stretch. The first segment is tested
// whole, so the result can lie slightly before `from`; on a tie the earlier place wins.
Path::Projection Path::project(glm::vec3 p, float from, float to) const {
  Projection best;
  if (points_.empty()) return best;
  if (empty()) {
    best.distance = glm::length(flat(p) - points_.front());
    return best;
  }
  p = flat(p);
  from = std::clamp(from, 0.f, length());
  to = std::clamp(to, from, length());
  float bestDistance = std::numeric_limits<float>::infinity();
  for (std::size_t i = indexAt(from); i + 1 < points_.size() && s_[i] <= to; ++i) {
    const glm::vec3 a = points_[i], b = points_[i + 1];
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    const glm::vec3 q = a + ab * t;
    const float d = glm::length(p - q);
    if (d < bestDistance) {
      bestDistance = d;
      best.s = s_[i] + (s_[i + 1] - s_[i]) * t;
      best.distance = d;
      const glm::vec3 dir = len2 > 1e-9f ? ab / std::sqrt(len2) : glm::vec3(0.f, 0.f, 1.f);
      // Right of a direction (x, z) is (z, -x) with +X right and +Z forward.
      best.lateral = glm::dot(p - q, glm::vec3(dir.z, 0.f, -dir.x));
    }
  }
  return best;
}

}  // namespace autopilot
