#pragma once
// The city's lights at work: runs the signal plan on the game clock, switches the lit lamps
// of every junction's heads, and answers what a driver at a junction may do. Also keeps an eye
// on everything that moves (traffic and the bus), so traffic without lights can yield.
#include <vector>

#include <glm/glm.hpp>

#include "city/signal_plan.h"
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

  /// Metres round a junction within which a vehicle heading for it counts as coming.
  static constexpr float kYieldReach = 30.f;

  // Scene setup.
  SignalPlan plan;
  std::vector<Lamp> lamps;
  /// Vehicles the yielding rule watches (traffic and the buses).
  std::vector<eng::Handle<eng::SceneObject>> movers;

  /// The light shown on `road` at junction `j` now.
  Light lightFor(int j, int road) const { return plan.light(j, road, time().time()); }
  /// Whether a vehicle arriving on `road` may cross junction `j` now: on green at lights; where
  /// there are none, on a road with the right of way, or when nothing else is crossing or coming.
  bool mayEnter(int j, int road, const eng::SceneObject& self) const;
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
  std::vector<Watched> watched_;  // per mover
};

}  // namespace game
