#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace eng {

namespace {
float wrapDegrees(float d) {
  float w = std::fmod(d, 360.f);
  if (w < 0.f) w += 360.f;
  if (w >= 360.f) w -= 360.f;
  return w;
}
}  // namespace

glm::quat Transform::quatFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::eulerFromQuat(glm::quat q) {
  // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: fold the roll into the heading.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(glm::vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(glm::quat q) {
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  touch();
}

std::uint64_t Transform::poseStamp() const {
  std::uint64_t newest = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->stamp_);
  return newest;
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::mat4 Transform::localToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.f), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.f));
}

void Transform::lookAt(glm::vec3 target) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // Heading and pitch in this engine's convention; no roll.
  const float yaw = std::atan2(dir.x, dir.z);
  const float pitch = -std::asin(std::clamp(dir.y, -1.f, 1.f));
  setRotation(quatFromEuler({glm::degrees(pitch), glm::degrees(yaw), 0.f}));
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  touch();
  owner_.refreshActivity();
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->isChildOf(*this))) return;  // would form a cycle
  const bool wasActive = owner_.activeInHierarchy();
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  detachFromParent();
  parent_ = newParent;
  touch();
  if (parent_) parent_->children_.push_back(this);
  owner_.refreshActivity();
  owner_.scene().hierarchyChanged();
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
    localScale_ = worldScale / glm::max(ps, glm::vec3(1e-6f));
    touch();
  }
  owner_.hierarchyActivityChanged(wasActive);
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

Transform* Transform::find(const std::string& name) const {
  for (Transform* c : children_) {
    if (c->object().name() == name) return c;
    if (Transform* deeper = c->find(name)) return deeper;
  }
  return nullptr;
}

}  // namespace eng
