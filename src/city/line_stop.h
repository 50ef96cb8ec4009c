#pragma once
// A traffic vehicle's respect for the junctions on its loop: it stands at the stop line while
// its light is red or amber, and where there are no lights, while it must give way. Queues form
// behind it through the vehicles' own look-outs.
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"

namespace game {

class TrafficLights;

class LineStop : public eng::ComponentOf<LineStop> {
 public:
  /// A place where the loop meets a junction.
  struct Line {
    glm::vec3 point{0.f};  ///< on the lane, where the road meets the crossing area
    int junction = -1;     ///< index into the plan's junctions
    int road = -1;         ///< the road the loop arrives on
  };
  /// Metres before a line within which a vehicle that must wait stands (it stops on the spot:
  /// the paths move their vehicles at a steady speed).
  static constexpr float kReach = 1.5f;

  // Scene setup.
  std::vector<Line> lines;
  eng::Handle<TrafficLights> lights;

  /// True while standing at a line.
  bool waiting() const { return waiting_; }

  /// Before the path follower moves the vehicle in the same step.
  int executionOrder() const override { return -1; }
  void start() override;
  void fixedUpdate() override;

 private:
  std::vector<float> at_;  // metres along the loop of each line
  bool waiting_ = false;
};

}  // namespace game
