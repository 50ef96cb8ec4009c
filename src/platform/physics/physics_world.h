#pragma once
// The physics world: an engine service that steps the simulation once per 0.02 s physics step
// and tells components about contacts.
//
//   engine.emplaceService<eng::PhysicsWorld>(engine);
//
// After each step, in this order, to the started, enabled components of both objects of a pair
// (a collider's own object and, when different, the object of its body):
//   1. trigger exits, 2. trigger enters, 3. trigger stays (every step while overlapping,
//      including the step of the enter),
//   4. collision exits, 5. collision enters, 6. collision stays.
// Within each group pairs come in a fixed order, so equal inputs give equal runs.
// A pair counts only if at least one side has a rigid body (kinematic counts); a trigger
// meeting another trigger counts too. Solid contacts need at least one dynamic body.
// When a collider that touches or overlaps something is switched off, deactivated or
// destroyed, the other side hears its exit at once (inside that call); the side going away
// hears nothing.
//
// A body that only follows its transform (kinematic, or dynamic but moved by code every step,
// like traffic on a path) is parked while it is more than 20 m from every freely simulated
// body: it then costs the simulation nothing and meets nothing (no static collider, no other
// parked body), stays where its code puts it and keeps the velocity its code gives it (a
// kinematic one: how fast it moved). Its trigger overlaps go on as usual. It wakes 15 m
// before a free body could touch it, and before a ray that could reach it.
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/engine_system.h"
#include "platform/scene/handle.h"

namespace eng {

class Collider;
class Rigidbody;
namespace detail {
class BodyAction;
struct WorldImpl;
}  // namespace detail

struct PhysicsSettings {
  glm::vec3 gravity{0.f, -9.81f, 0.f};  ///< m/s^2, world space
};

struct RayHit {
  Handle<Collider> collider;  ///< what the ray hit first
  glm::vec3 point{0.f};       ///< world space, metres
  glm::vec3 normal{0.f};      ///< unit surface normal at the hit, world space
  float distance = 0.f;       ///< metres from the ray origin
};

class PhysicsWorld final : public EngineSystem {
 public:
  /// An empty world; bodies and colliders join it as their components are enabled.
  explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One step of exactly `stepSeconds` (the engine's 0.02 s), then the events, as above.
  void physicsStep(Scene& scene, double stepSeconds) override;

  /// m/s^2, world space; (0, -9.81, 0) unless set.
  glm::vec3 gravity() const;
  /// Takes effect for every body at once.
  void setGravity(glm::vec3 metresPerSecondSquared);

  /// First solid collider along the ray within `maxDistance` metres; triggers only if asked.
  /// The colliders of `ignore` (say, the body the ray starts in) are not seen.
  std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                bool hitTriggers = false, const Rigidbody* ignore = nullptr) const;

  /// True when both colliders are active in the world and their boxes overlapped after the last
  /// step: the test trigger events come from. A listener on a body with several colliders uses
  /// it to tell which of its own was in a volume.
  bool boxesOverlap(const Collider& a, const Collider& b) const;

  /// Steps taken so far.
  std::uint64_t stepCount() const;
  /// Registered bodies (diagnostics, tests).
  std::size_t bodyCount() const;
  /// Registered colliders (diagnostics, tests).
  std::size_t colliderCount() const;

  // Engine layer only (vehicles): per-step work tied to a body, run inside the simulation.
  /// Attaches `action` to `body`; it runs while the body is in the world, re-attaching itself
  /// when the body comes back. It stays attached until detachAction.
  void attachAction(Rigidbody& body, detail::BodyAction& action);
  /// Stops `action`; it hears bodyRemoved when it was running.
  void detachAction(detail::BodyAction& action);
  /// The world behind this one (world_impl.h).
  detail::WorldImpl& impl() { return *impl_; }

 private:
  friend class Rigidbody;
  friend class Collider;
  std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace eng
