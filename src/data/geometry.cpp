/*
 * Converts between headings and ground vectors and answers overlap, containment and distance
 * questions about rectangles. A Rect gets its two unit axes from the heading in its constructor,
 * and the tests work by projecting onto those axes. Changing a Rect's heading afterwards does not
 * turn it; build a new one instead.
 */
#include "data/geometry.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Half-length of the rectangle's shadow on a unit axis.
float reach(const Rect& r, glm::vec2 axis) {
  // Half sizes (1, 2) at heading 45 cast a half-shadow of (1 + 2) * 0.707, about 2.12, on the X
  // axis.
  return r.half.x * std::fabs(glm::dot(r.across, axis)) + r.half.y * std::fabs(glm::dot(r.along, axis));
}

glm::vec2 toLocal(const Rect& r, glm::vec2 p) {
  const glm::vec2 d = p - r.center;
  return {glm::dot(d, r.across), glm::dot(d, r.along)};
}

}  // namespace

glm::vec3 headingVector(float headingDeg) {
  return {std::sin(headingDeg * kDegToRad), 0.f, std::cos(headingDeg * kDegToRad)};
}

// fmod keeps the sign, so -30 needs the added turn to become 330. A tiny negative value plus 360
// can round to exactly 360, which the last line maps to 0 to keep the range half-open.
float wrapHeading(float degrees) {
  float h = std::fmod(degrees, 360.f);
  if (h < 0) h += 360.f;
  return h >= 360.f ? 0.f : h;
}

// The arguments are x, then z, because heading 0 faces +Z: (-1, 0, 0) gives -90, wrapped to 270.
float headingOf(glm::vec3 direction) { return wrapHeading(std::atan2(direction.x, direction.z) / kDegToRad); }

// Any height in the direction is ignored. A vertical or zero direction has no right side and
// yields +X, which avoids a division by zero.
glm::vec3 rightOf(glm::vec3 direction) {
  const glm::vec3 r{direction.z, 0.f, -direction.x};
  const float len = glm::length(r);
  return len > 0 ? r / len : glm::vec3(1, 0, 0);
}

// 350 and 10 differ by 340 after wrapping, which is folded to 20.
float headingDifference(float a, float b) {
  const float d = std::fabs(wrapHeading(a) - wrapHeading(b));
  return d > 180.f ? 360.f - d : d;
}

// With heading 90, local (2, 0, 3) becomes the offset (3, 0, -2): three ahead on +X, two to the
// right on -Z.
glm::vec3 toWorld(const Place& frame, glm::vec3 local) {
  const glm::vec3 ahead = headingVector(frame.heading);
  return frame.position + rightOf(ahead) * local.x + glm::vec3(0, local.y, 0) + ahead * local.z;
}

Rect::Rect(glm::vec2 c, glm::vec2 h, float heading_)
    : center(c),
      half(h),
      heading(heading_),
      across(std::cos(heading_ * kDegToRad), -std::sin(heading_ * kDegToRad)),
      along(std::sin(heading_ * kDegToRad), std::cos(heading_ * kDegToRad)) {}

Rect footprint(const Box& box) { return {ground(box.center), {box.size.x / 2, box.size.z / 2}, box.heading}; }

Rect grown(Rect r, float margin) {
  // The lower limit of zero stops a large negative margin from producing negative half sizes: 0.3
  // shrunk by 0.5 becomes 0.
  r.half = glm::max(r.half + glm::vec2(margin), glm::vec2(0.f));
  return r;
}

bool overlaps(const Rect& a, const Rect& b) {
  constexpr float kTouch = 1e-3f;
  const glm::vec2 d = b.center - a.center;
  const float bound = a.half.x + a.half.y + b.half.x + b.half.y;
  // A cheap way out for distant pairs; no rectangle reaches farther from its centre than the sum
  // of its half sizes.
  if (std::fabs(d.x) > bound || std::fabs(d.y) > bound) return false;
  // Separating axis test: two rectangles are apart exactly when their shadows are apart on one of
  // these four side directions.
  for (const glm::vec2 axis : {a.across, a.along, b.across, b.along}) {
    if (std::fabs(glm::dot(d, axis)) >= reach(a, axis) + reach(b, axis) - kTouch) return false;
  }
  return true;
}

bool contains(const Rect& r, glm::vec2 p, float margin) {
  const glm::vec2 d = p - r.center;
  const float reachOut = r.half.x + r.half.y + 2 * margin;  // cheap bound before the projections
  if (std::fabs(d.x) > reachOut || std::fabs(d.y) > reachOut) return false;
  const glm::vec2 l = toLocal(r, p);
  // The edge counts as inside.
  return std::fabs(l.x) <= r.half.x + margin && std::fabs(l.y) <= r.half.y + margin;
}

bool segmentHits(const Rect& r, glm::vec2 a, glm::vec2 b) {
  // Clip the segment, in the rectangle's own space, against its sides.
  const glm::vec2 p = toLocal(r, a);
  const glm::vec2 q = toLocal(r, b);
  const glm::vec2 d = q - p;
  // t0 to t1 is the part of the segment still inside the sides tested so far. For half.x = 1 and a
  // run from x = -3 to 3, the first axis narrows it to 1/3..2/3; an empty range means a miss,
  // while merely touching still hits.
  float t0 = 0, t1 = 1;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = -r.half[axis], hi = r.half[axis];
    // The segment runs parallel to these sides, so dividing by d would be meaningless; it only has
    // to lie between them. A segment of zero length takes this branch on both axes and becomes a
    // point test.
    if (std::fabs(d[axis]) < 1e-9f) {
      if (p[axis] < lo || p[axis] > hi) return false;
      continue;
    }
    float ta = (lo - p[axis]) / d[axis];
    float tb = (hi - p[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float* along) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping keeps the nearest point on the segment. For a = (0, 0), b = (10, 0), p = (13, 4), t
  // becomes 1, along 10 and the distance 5. If a equals b, t stays 0 and the distance is to a.
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  if (along) *along = t * std::sqrt(len2);
  return glm::length(p - (a + ab * t));
}

}  // namespace content
