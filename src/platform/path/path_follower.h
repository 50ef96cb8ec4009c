#pragma once
// Moves a traffic vehicle along a looping path of points at a set speed, turning with the path
// (corners are rounded). It moves its object's transform once per physics step; a Rigidbody on
// the object follows (kinematic) or is carried along (dynamic, with the path's velocity), so
// triggers and collisions see the motion. It starts at the point of the path nearest to where
// the object stands.
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace eng {

class PathFollower : public ComponentOf<PathFollower> {
 public:
  /// World positions of the path, in driving order; the last joins the first. At least 2.
  std::vector<glm::vec3> points;
  float speed = 8.f;          ///< metres per second along the path
  float cornerRadius = 6.f;   ///< metres; smaller where the legs are short

  /// Stops moving. `seconds` > 0 resumes by itself after that much game time; 0 means no
  /// timed resume (wait for resume()).
  void pause(float seconds);
  void resume();
  bool paused() const { return paused_; }

  /// Length of the rounded loop, metres.
  float length() const;
  /// Metres travelled along the loop from its first point, 0..length().
  float distance() const { return distance_; }
  /// Places the follower that far along the loop (it then starts there, not at the nearest point).
  void setDistance(float metres);
  /// Metres along the rounded loop of its point nearest to `p` (0 before the loop is built).
  float nearestDistance(glm::vec3 p) const;
  /// Rebuilds the rounded loop after `points` or `cornerRadius` changed.
  void rebuild();

  void start() override;
  void fixedUpdate() override;

 private:
  struct Sample {
    glm::vec3 position;
    glm::vec3 tangent;  // unit direction of travel here
    float at;           // metres from the start
  };
  void pose(float at, glm::vec3& position, glm::vec3& direction) const;

  std::vector<Sample> loop_;
  mutable std::size_t cursor_ = 0;  // sample pose() found last
  float length_ = 0.f;
  float distance_ = 0.f;
  bool built_ = false;
  bool placed_ = false;  // setDistance was called
  bool paused_ = false;
  double resumeAt_ = -1.0;  // game time of a timed resume, < 0 for none
};

}  // namespace eng
