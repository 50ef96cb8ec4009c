#pragma once
// A planned way as a line on the ground, with distances along it: where the bus is on it, how
// much is left, and where it next turns. Metres; y is ignored (roads lie at y = 0).
#include <vector>

#include <glm/glm.hpp>

namespace game {

/// `degrees` brought into -180..180: the signed turn from one heading to another.
float wrap180(float degrees);

/// A turn ahead on the way.
struct Turn {
  enum class Side { None, Left, Right };
  Side side = Side::None;
  float distance = 0.f;  ///< metres from the given point along the way to the turn's middle
};

class WayLine {
 public:
  WayLine() = default;
  explicit WayLine(std::vector<glm::vec3> points);

  bool empty() const { return points_.size() < 2; }
  float length() const { return s_.empty() ? 0.f : s_.back(); }
  const std::vector<glm::vec3>& points() const { return points_; }

  struct Nearest {
    float along = 0.f;     ///< metres along the way
    float distance = 0.f;  ///< metres from the way
  };
  /// The nearest point of the way between `from` and `to` metres along it.
  Nearest nearest(glm::vec3 p, float from, float to) const;
  /// The point `s` metres along (clamped to the ends).
  glm::vec3 pointAt(float s) const;
  /// The first bend of more than `minDegrees` within `range` metres after `s`.
  Turn nextTurn(float s, float range, float minDegrees = 35.f) const;

 private:
  std::vector<glm::vec3> points_;
  std::vector<float> s_;
};

}  // namespace game
