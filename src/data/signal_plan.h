#pragma once
// The city's junction rules as plain data: which junctions have lights, how their cycle gives
// each road its turn, and, where there are no lights, which roads have the right of way.
// Metres on the ground plane (X, Z); times in seconds of game time.
#include <vector>

#include <glm/glm.hpp>

namespace game {

enum class Light { Green, Amber, Red };

/// A road meeting a junction.
struct Approach {
  int road = -1;
  glm::vec2 outward{0.f, 1.f};  ///< unit, from the junction's centre along the road (X, Z)
  int lanes = 1;                ///< per direction; the road's class
};

struct Junction {
  int node = -1;
  glm::vec2 centre{0.f};  ///< X, Z
  glm::vec2 half{0.f};    ///< half size of the crossing area on X and Z
  std::vector<Approach> approaches;
  bool signalled = false;
};

class SignalPlan {
 public:
  /// Seconds of each phase of a road's turn: green, then amber, then all red before the next
  /// road's green. A road waits (amber + all red) of its own plus every other phase.
  static constexpr float kGreen = 10.f;
  static constexpr float kAmber = 3.f;
  static constexpr float kAllRed = 1.f;
  /// Two roads whose outward directions are within this of opposite share a phase.
  static constexpr float kOppositeCos = -0.87f;  // 150 degrees

  SignalPlan() = default;
  explicit SignalPlan(std::vector<Junction> junctions);

  const std::vector<Junction>& junctions() const { return junctions_; }
  /// Index into junctions() of the junction at `node`, or -1.
  int junctionOf(int node) const;
  /// The junction whose crossing area (grown by `margin` metres) holds the point, or -1.
  int junctionAt(glm::vec2 point, float margin = 0.f) const;

  /// The light shown to traffic arriving on `road` at junction `j` at `seconds`; Green where the
  /// junction has no lights or the road does not meet it.
  Light light(int j, int road, double seconds) const;
  /// The phase (0..phases-1) of `road` at junction `j`, or -1.
  int phaseOf(int j, int road) const;
  int phases(int j) const;
  /// Seconds of one whole cycle of junction `j`.
  float cycle(int j) const;
  /// The light of phase `phase` of junction `j` at `seconds`.
  Light phaseLight(int j, int phase, double seconds) const;
  /// The longest a road of a signalled junction stands at red in one cycle (0 without lights).
  float longestRed(int j) const;
  /// Seconds from `seconds` until `road` at junction `j` next turns green (0 while green or
  /// without lights).
  float untilGreen(int j, int road, double seconds) const;
  /// Seconds from `seconds` until the light on `road` at junction `j` changes (a large number
  /// without lights).
  float untilChange(int j, int road, double seconds) const;
  /// Seconds from `seconds` until any light of junction `j` changes (a large number without
  /// lights).
  double untilAnyChange(int j, double seconds) const;

  /// Without lights: true when traffic on `road` may go without yielding (the widest roads, and
  /// of those the straight-through pair). Always true at a signalled junction.
  bool hasPriority(int j, int road) const;

  /// The approach of junction `j` a vehicle heading `forward` (X, Z, unit) comes in from: the
  /// road whose outward direction it faces most directly away from. -1 if it has none.
  int arrivalRoad(int j, glm::vec2 forward) const;

 private:
  /// Where junction `j`'s cycle stands at `seconds`, less `shift` seconds: 0 up to its period.
  double cycleTime(int j, double seconds, double shift = 0.0) const;
  struct Plan {
    std::vector<int> phaseOfApproach;  // per approach
    std::vector<bool> priority;        // per approach
    int phases = 0;
    float period = 0.f;                // seconds of the whole cycle
    float offset = 0.f;                // seconds into the cycle at time 0
  };
  int approachIndex(int j, int road) const;
  std::vector<Junction> junctions_;
  std::vector<Plan> plans_;
  std::vector<int> byNode_;
};

}  // namespace game
