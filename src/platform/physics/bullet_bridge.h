#pragma once
// Engine layer only: the Bullet side of the physics world. Game code never includes this.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng::detail {

inline btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(glm::vec3 p, glm::quat q) { return btTransform(toBt(q), toBt(p)); }

/// Per-step work bound to one body (a vehicle): a Bullet action that the world adds while the
/// body is in the simulation.
class BodyAction : public btActionInterface {
 public:
  /// The body entered the world (first time, or again after it was removed).
  virtual void bodyAdded(btRigidBody& body, btDynamicsWorld& world) = 0;
  /// The body left the world; drop every pointer to it.
  virtual void bodyRemoved() = 0;
  void debugDraw(btIDebugDraw*) override {}
};

}  // namespace eng::detail
