#pragma once
// A body the physics world moves. Dynamic bodies are simulated and write their pose back to
// their object's transform after every step; kinematic bodies follow their transform (moved by
// code) and push dynamic bodies out of the way without being pushed themselves. Setting the
// transform of a dynamic body by code teleports it (its velocity is kept).
//
// Speed is the length of the velocity, metres per second.
#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace eng {

namespace detail {
struct BodyRecord;
struct WorldImpl;
}

class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  Rigidbody() = default;
  /// `mass` in kilograms (> 0).
  explicit Rigidbody(float mass, bool kinematic = false);
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  /// Kilograms, > 0. Default 1. A bus is about 12000.
  float mass() const { return mass_; }
  void setMass(float kilograms);

  /// Metres per second, world axes. For a kinematic body: how fast its transform moved in the
  /// last step.
  glm::vec3 velocity() const;
  /// Ignored while kinematic.
  void setVelocity(glm::vec3 metresPerSecond);
  /// Length of the velocity, m/s.
  float speed() const;
  /// The velocity as the last physics step began, m/s. In a contact callback this is how fast
  /// the body went into the hit; velocity() is already what the impact left of it.
  glm::vec3 preStepVelocity() const;
  /// The spin as the last physics step began, radians per second about world axes.
  glm::vec3 preStepAngularVelocity() const;
  /// Radians per second about world axes.
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(glm::vec3 radiansPerSecond);

  bool isKinematic() const { return kinematic_; }
  /// Kinematic: held by its transform, not moved by forces or contacts. Switching keeps the
  /// current velocity; setting the same value again does nothing.
  void setKinematic(bool kinematic);

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);

  /// Frozen rotation: contacts and forces never turn the body (code still may).
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool frozen);

  /// Fraction of linear speed lost per second, 0..1 (0 = none, the default).
  float drag() const { return drag_; }
  void setDrag(float fractionPerSecond);
  /// Fraction of angular speed lost per second, 0..1. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float fractionPerSecond);

  /// Newtons, world axes, acting through the centre over the next step only.
  void addForce(glm::vec3 newtons);
  /// Newton-seconds, world axes, through the centre, at once.
  void addImpulse(glm::vec3 newtonSeconds);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldImpl;
  float mass_ = 1.f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  // Kept while the body is not in a world (before it is enabled, or with no physics service).
  glm::vec3 velocity_{0.f};
  glm::vec3 angularVelocity_{0.f};
  detail::BodyRecord* record_ = nullptr;  // owned by the world while registered
};

}  // namespace eng
