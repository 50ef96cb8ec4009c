#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Axes: +X right, +Y up, +Z forward. Euler angles are degrees in [0, 360), applied Z, then X,
// then Y, so eulerAngles().y is the heading: 0 faces +Z, 90 faces +X.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  // Local space (relative to the parent).
  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    touch();
  }
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    touch();
  }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch();
  }
  glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(glm::vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

  // World space. Read from a cache kept per transform, refreshed on the first read after a
  // change here or above.
  glm::vec3 position() const { return parent_ ? world().position : localPosition_; }
  void setPosition(glm::vec3 p);
  glm::quat rotation() const { return parent_ ? world().rotation : localRotation_; }
  void setRotation(glm::quat q);
  glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(glm::vec3 degrees) { setRotation(quatFromEuler(degrees)); }
  /// Product of the scales up the hierarchy (ignores skew).
  glm::vec3 lossyScale() const { return parent_ ? world().lossyScale : localScale_; }
  glm::mat4 localToWorld() const { return world().localToWorld; }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;

  void translate(glm::vec3 worldOffset) { setPosition(position() + worldOffset); }
  /// Turns so that forward points at `target` (up stays world up where possible).
  void lookAt(glm::vec3 target);
  /// Rotates by Euler degrees about the object's own axes.
  void rotate(glm::vec3 eulerDegrees) { setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees)); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with `keepWorld` the world position and rotation stay as they were.
  void setParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child `index` in order of attachment; nullptr when out of range.
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  bool isChildOf(const Transform& ancestor) const;
  /// Depth-first search of the descendants by object name.
  Transform* find(const std::string& name) const;

  /// Rises whenever this transform or one above it changes (values, parent): while it stays
  /// the same, so does the world pose. Lets systems skip the maths for what did not move.
  std::uint64_t poseStamp() const { return dirty_ ? walkStamps() : world_.poseStamp; }
  /// Rises whenever this transform or one below it changes (values, parent): while a root's
  /// stays the same, nothing in its tree moved, and systems can skip the whole tree.
  std::uint64_t subtreeStamp() const { return subtreeStamp_; }
  /// The top of this transform's hierarchy (itself when it has no parent).
  const Transform& root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
  }

  static glm::quat quatFromEuler(glm::vec3 degrees);
  /// Euler degrees, each in [0, 360).
  static glm::vec3 eulerFromQuat(glm::quat q);
  /// eulerFromQuat(q).y alone, for less work.
  static float headingFromQuat(glm::quat q);

 private:
  friend class SceneObject;
  friend class Scene;
  void detachFromParent();
  void touch() {
    stamp_ = nextStamp();
    for (Transform* t = this; t; t = t->parent_) t->subtreeStamp_ = stamp_;
    markDirty();
  }
  // A dirty transform's descendants are all dirty too, so marking stops at one already dirty.
  void markDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
  }
  struct World {
    glm::mat4 localToWorld{1.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 position{0.f};
    glm::vec3 lossyScale{1.f};
    std::uint64_t poseStamp = 0;
  };
  const World& world() const {
    if (dirty_) refresh();
    return world_;
  }
  void refresh() const;
  std::uint64_t walkStamps() const;
  // Main thread only, like the rest of the scene.
  static std::uint64_t nextStamp() {
    static std::uint64_t counter = 0;
    return ++counter;
  }

  SceneObject& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t stamp_ = nextStamp();
  std::uint64_t subtreeStamp_ = stamp_;
  mutable World world_;
  mutable bool dirty_ = true;
  mutable bool inverseFresh_ = false;
  // Only transforms whose children are placed in world space need it.
  mutable std::unique_ptr<glm::mat4> worldToLocal_;
};

}  // namespace eng
