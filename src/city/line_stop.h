#pragma once
// A traffic vehicle's respect for the junctions on its loop: it stands at the stop line while
// its light is red or amber, and where there are no lights, while it must give way; short of
// a crossing while someone walks over it. Queues form
// behind it through the vehicles' own look-outs.
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"

namespace eng {
class PathFollower;
}

namespace game {

class TrafficLights;

class LineStop : public eng::ComponentOf<LineStop> {
 public:
  /// A place where the loop meets a junction, or a crossing for people on foot.
  struct Line {
    glm::vec3 point{0.f};  ///< on the lane, where the vehicle's middle stands to wait
    int junction = -1;     ///< index into the plan's junctions
    int road = -1;         ///< the road the loop arrives on
    int crossing = -1;     ///< a crossing of the lights' list: wait only while someone is on it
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
  eng::Handle<eng::PathFollower> path_;
  std::vector<float> at_;          // metres along the loop of each line, in order along it
  std::vector<std::size_t> order_; // the line at each of them
  bool waiting_ = false;
};

}  // namespace game
