#pragma once
// What a solid-collision callback is told about the other side.
#include <glm/glm.hpp>

#include "platform/scene/handle.h"

namespace eng {

class SceneObject;
class Collider;

struct Collision {
  Handle<SceneObject> other;      ///< the other object
  Handle<Collider> otherCollider; ///< its collider
  glm::vec3 relativeVelocity{0.f};///< velocity of the other body relative to this one, m/s
  glm::vec3 point{0.f};           ///< a contact point, world space
  glm::vec3 normal{0.f};          ///< contact normal pointing from the other body to this one
};

}  // namespace eng
