#pragma once
// What a person at the wheel sees of the 3D world: their own bus (where it stands, which way it
// faces, the speedometer and the gear), the stops that are out in the street with or without
// their green box, and the traffic around. Read fresh from the scene every frame.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/driving.h"
#include "data/geometry.h"
#include "platform/scene/handle.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace autopilot {

enum class StopKind { Start, Mid, Finish };

struct SeenStop {
  eng::Handle<eng::SceneObject> object;
  StopKind kind = StopKind::Mid;
  /// The place the bus is to stand: the stop's reference point and the way it faces.
  content::Place place;
  /// The green box is shown: the stop still waits for the bus.
  bool waiting = false;
};

/// The bus the player drives (tag "Player"), or nullopt when none is shown.
eng::SceneObject* findBus(const eng::Scene& scene);
BusState readBus(const eng::SceneObject& bus);
/// How the bus is built and steers, as its driver knows it.
BusGeometry readGeometry(const eng::SceneObject& bus);

/// Every stop out in the street: objects tagged "Start", "Mid" or "Finish" that are shown.
std::vector<SeenStop> seeStops(const eng::Scene& scene);
/// Every traffic vehicle shown (tag "Traffic").
std::vector<Obstacle> seeTraffic(const eng::Scene& scene);
/// Everybody on foot: the passengers walking to and from the buses and waiting at the stops;
/// not those riding in `bus`.
std::vector<Obstacle> seePeople(const eng::Scene& scene, const eng::SceneObject* bus = nullptr);

}  // namespace autopilot
