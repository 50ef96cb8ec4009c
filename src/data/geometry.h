#pragma once
// Small ground-plane geometry for the world data: headings, places, boxes and their footprints.
// Axes as in the engine: +X right, +Y up, +Z forward; a heading of 0 faces +Z, 90 faces +X.
#include <glm/glm.hpp>

namespace content {

/// A position with a heading about the vertical axis (degrees, [0, 360)).
struct Place {
  glm::vec3 position{0.f};
  float heading = 0;
};

/// A box standing on the ground plane: centre, full size (x across, y up, z along the
/// heading) and heading in degrees.
struct Box {
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  float heading = 0;
};

/// Unit vector on the ground that a heading faces.
glm::vec3 headingVector(float headingDeg);
/// Heading of a horizontal direction, [0, 360).
float headingOf(glm::vec3 direction);
/// Unit vector to the right of a horizontal direction (right-hand traffic keeps to it).
glm::vec3 rightOf(glm::vec3 direction);
/// Smallest angle between two headings, 0..180 degrees.
float headingDifference(float a, float b);
float wrapHeading(float degrees);
/// A point given in a place's own space (x right, z ahead) in world space.
glm::vec3 toWorld(const Place& frame, glm::vec3 local);

/// An oriented rectangle on the ground (X, Z): half.x across, half.y along its heading.
struct Rect {
  Rect() = default;
  Rect(glm::vec2 center, glm::vec2 half, float heading);

  glm::vec2 center{0.f};
  glm::vec2 half{0.f};
  float heading = 0;
  glm::vec2 across{1, 0};  ///< unit, its right
  glm::vec2 along{0, 1};   ///< unit, its heading
};

Rect footprint(const Box& box);
/// Grows (or with a negative margin shrinks) a rectangle on every side.
Rect grown(Rect r, float margin);
/// True when the two overlap by more than a millimetre; touching is not overlapping.
bool overlaps(const Rect& a, const Rect& b);
/// True when p lies inside the rectangle grown by `margin` on every side.
bool contains(const Rect& r, glm::vec2 p, float margin = 0);
/// True when the segment from a to b passes through the rectangle.
bool segmentHits(const Rect& r, glm::vec2 a, glm::vec2 b);
/// Distance from p to the segment a-b; `along` receives the distance from a of the nearest point.
float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float* along = nullptr);

inline glm::vec2 ground(glm::vec3 p) { return {p.x, p.z}; }

}  // namespace content
