#pragma once
// An axis-aligned rectangle: x, y is its minimum corner. Which way y points depends on the
// space (UI reference pixels and viewports: y up from the bottom; overlay commands: y down).
#include <glm/glm.hpp>

namespace eng {

struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges included.
  bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

  static Rect fromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace eng
