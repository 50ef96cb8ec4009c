#pragma once
// A drive as a line on the ground: evenly spaced points, the distance along it, and how fast
// each stretch may be taken. Metres, metres per second; y is ignored (roads lie at y = 0).
#include <vector>

#include <glm/glm.hpp>

namespace autopilot {

/// How fast a bus may take a drive.
struct SpeedLimits {
  float cruise = 16.5f;      ///< m/s on a straight (about 60 km/h)
  float lateralAccel = 1.8f;  ///< m/s^2 in a curve: v = sqrt(a / curvature)
  float slowest = 3.f;        ///< m/s: no curve limits the bus below this
  float decel = 2.4f;         ///< m/s^2 used to slow down ahead of a curve or the end
};

class Path {
 public:
  Path() = default;
  /// The line through `points`, resampled to about `spacing` metres between points.
  explicit Path(const std::vector<glm::vec3>& points, float spacing = 1.f);

  bool empty() const { return points_.size() < 2; }
  float length() const { return s_.empty() ? 0.f : s_.back(); }
  const std::vector<glm::vec3>& points() const { return points_; }

  /// The point `s` metres along; before the start it stays at the start, beyond the end it
  /// carries on straight along the last direction (so a pursuit point keeps the bus aligned).
  glm::vec3 pointAt(float s) const;
  /// Unit direction of travel at `s`.
  glm::vec3 directionAt(float s) const;
  /// Curvature (1 / radius) at `s`, always >= 0.
  float curvatureAt(float s) const;
  /// Curvature with its side: positive where the path bends to the right.
  float bendAt(float s) const;

  struct Projection {
    float s = 0.f;        ///< metres along the path of the nearest point
    float lateral = 0.f;  ///< metres to the right of the path (negative: to the left)
    float distance = 0.f; ///< metres from the path
  };
  /// The nearest point of the path within [from, to] metres along it.
  Projection project(glm::vec3 p, float from, float to) const;
  Projection project(glm::vec3 p) const { return project(p, 0.f, length()); }

  /// Fixes the speed allowed along the path: curves, then slowing in time for each of them and
  /// for the end, where the bus is to stand still.
  void setSpeedLimits(const SpeedLimits& limits);
  /// Speed allowed at `s`, m/s; 0 beyond the end.
  float speedAt(float s) const;

 private:
  std::size_t indexAt(float s) const;

  std::vector<glm::vec3> points_;
  std::vector<float> s_;
  std::vector<float> curvature_;
  std::vector<float> speed_;
};

}  // namespace autopilot
