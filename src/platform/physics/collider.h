#pragma once
// Colliders are the shapes the physics world sees. A collider moves with the nearest enabled
// Rigidbody on its own object or above it; with none it is static (roads, kerbs, buildings,
// stop volumes). Contacts are reported to the collider's object and, when different, to the
// object of its body.
#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace eng {

class Rigidbody;
namespace detail {
struct ColliderRecord;
struct WorldImpl;
}

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  /// A trigger reports overlaps (enter, stay, exit) and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  /// Takes effect at once: the next physics step already treats the collider the new way.
  void setTrigger(bool trigger);

  /// The body this collider moves with, or nullptr while it is static.
  Rigidbody* attachedRigidbody() const;

  /// The shape in the collider's own object space, metres before the object's scale.
  struct LocalBox {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};  ///< full edge lengths
  };
  virtual LocalBox localBox() const = 0;

  void onEnable() override;
  void onDisable() override;

 protected:
  /// Derived shapes call this when their size or centre changes.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldImpl;
  bool isTrigger_ = false;
  detail::ColliderRecord* record_ = nullptr;  // owned by the world while registered
};

}  // namespace eng
