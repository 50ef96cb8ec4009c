#pragma once
// Builds a passenger figure: the object a stop boards, seats and drops. It carries a
// PassengerController, a Rigidbody (rotation frozen so it stays upright), a solid BoxCollider
// and an AnimationController whose passenger clip reads "aniSpeed" and walks the figure forward
// along its heading by itself (root motion). Limb children "LegL", "LegR", "ArmL", "ArmR" are
// added for the clip to swing; scene builders may give them meshes.
//
//   auto& p = game::makePassengerFigure(scene, {.name = "Passenger 1", .position = {3, 0.9f, 2}});
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"

namespace game {

class PassengerController;

struct PassengerFigureDef {
  std::string name = "Passenger";
  /// World position of the figure's centre, metres (the box's centre; feet are half a height
  /// lower).
  glm::vec3 position{0.f};
  /// Heading, degrees (0 faces +Z, 90 faces +X).
  float yawDegrees = 0.f;
  /// Full edge lengths of the box collider, metres.
  glm::vec3 size{0.5f, 1.7f, 0.35f};
  /// Kilograms.
  float mass = 70.f;
  /// PassengerController::speed: inward step rate, fraction per scaled second.
  float speed = 0.1f;
  /// Parent object (a waiting group), or none.
  eng::SceneObject* parent = nullptr;
  std::string tag = "Untagged";
};

/// Creates the figure in `scene` and returns its object.
eng::SceneObject& makePassengerFigure(eng::Scene& scene, const PassengerFigureDef& def = {});

/// The walker of a figure made above (or of any object that has one).
PassengerController& walkerOf(eng::SceneObject& figure);

}  // namespace game
