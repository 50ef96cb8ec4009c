#pragma once
// The city's lights at work: runs the signal plan on the game clock, switches the lit lamps
// of every junction's heads, and answers what a driver at a junction may do. Also keeps an eye
// on everything that moves (traffic and the bus), so traffic without lights can yield.
#include <vector>

#include <glm/glm.hpp>

#include "data/signal_plan.h"
#include "platform/scene/engine.h"

namespace game {

/// The next junction in front of a driver.
struct JunctionAhead {
  int junction = -1;  ///< index into the plan's junctions, -1 for none
  int road = -1;      ///< the road it is reached from
  float metres = 0.f; ///< from the driver to the edge of its crossing area
};

class TrafficLights : public eng::ComponentOf<TrafficLights> {
 public:
  /// One lit lens group: shown while phase `phase` of `junction` shows `shows`.
  struct Lamp {
    int junction = -1;
    int phase = -1;
    Light shows = Light::Red;
    eng::Handle<eng::SceneObject> object;
  };

  /// A marked crossing over a road beside a junction, from one pavement to the other.
  struct Crossing {
    int junction = -1;
    int road = -1;  ///< the road it crosses
    glm::vec3 from{0.f}, to{0.f};
  };

  /// Metres round a junction within which a vehicle heading for it counts as coming.
  static constexpr float kYieldReach = 30.f;
  /// Walking pace on a crossing, metres per second.
  static constexpr float kWalkPace = 1.4f;
  /// Seconds of warning a person on foot wants of a vehicle coming: one nearer in time than
  /// this, or any vehicle within kWalkerRoom metres, keeps them on the pavement.
  static constexpr float kWalkerWarning = 4.f;
  static constexpr float kWalkerRoom = 18.f;
  /// Metres along the road either side of a crossing's middle within which a vehicle's middle
  /// stands over it.
  static constexpr float kOverCrossing = 7.5f;

  // Scene setup.
  SignalPlan plan;
  std::vector<Lamp> lamps;
  /// Vehicles the yielding rule watches (traffic and the buses).
  std::vector<eng::Handle<eng::SceneObject>> movers;
  std::vector<Crossing> crossings;

  /// The light shown on `road` at junction `j` now.
  Light lightFor(int j, int road) const { return plan.light(j, road, time().time()); }
  /// Whether a vehicle arriving on `road` may cross junction `j` now: on green at lights; where
  /// there are none, on a road with the right of way, or when nothing else is crossing or coming.
  bool mayEnter(int j, int road, const eng::SceneObject& self) const;
  /// Whether someone on foot may step onto crossing `c` now: on their own green (the road's
  /// traffic at red with time left to get over) or, without lights, when the road is clear;
  /// never while a vehicle stands on it or comes at it.
  bool mayCross(int c) const;
  /// Someone starts or finishes walking over crossing `c`.
  void setWalking(int c, bool walking);
  /// Someone is walking over crossing `c`: vehicles wait short of it.
  bool crossingBusy(int c) const;

  /// The first junction ahead of a driver at `position` facing `forward` within `range` metres
  /// whose crossing area the line of travel meets; with `signalledOnly`, only those with lights.
  JunctionAhead ahead(glm::vec3 position, glm::vec3 forward, float range, bool signalledOnly) const;

  void start() override;
  void update() override;

 private:
  struct Watched {
    glm::vec2 position{0.f};
    glm::vec2 velocity{0.f};
  };
  void showLamps();
  void watchMovers();
  bool vehicleNear(const Crossing& c) const;
  std::vector<Watched> watched_;  // per mover
  std::vector<int> walking_;      // per crossing, how many are on it
  std::vector<double> nextChange_;  // per junction, game time its lamps next change
  double shownAt_ = 0.0;            // game time the lamps were last shown
};

}  // namespace game
