/*
 * Keeps world poses in step with local values and the hierarchy. Setters store local values and
 * call touch(), which stamps the ancestors and marks the subtree dirty; the next world read runs
 * refresh(), bringing the parent up to date first. World-space setters convert through the current
 * parent, so re-parenting must precede them.
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace eng {

namespace {
// fmod keeps the sign, so -90 stays -90 and becomes 270. A tiny negative such as -1e-9 rounds to
// exactly 360 in the addition; the last test makes that 0.
float wrapDegrees(float d) {
  float w = std::fmod(d, 360.f);
  if (w < 0.f) w += 360.f;
  if (w >= 360.f) w -= 360.f;
  return w;
}
}  // namespace

glm::quat Transform::quatFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  // Heading alone (vehicles, people): the other two factors are identities, exactly.
  if (degrees.x == 0.f && degrees.z == 0.f) return glm::normalize(qy);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

namespace {
// R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
float pitchSine(const glm::mat3& m) { return std::clamp(-m[2][1], -1.f, 1.f); }
// The limit is a pitch of about 89.7 degrees. Beyond it both arguments of the usual heading atan2
// shrink towards zero, and the angle would be noise.
bool straightUpOrDown(float pitchSine) { return std::abs(pitchSine) >= 0.99999f; }
float headingRadians(const glm::mat3& m, float pitchSine) {
  // Looking straight up or down: the roll is folded into the heading.
  return straightUpOrDown(pitchSine) ? std::atan2(-m[0][2], m[0][0]) : std::atan2(m[2][0], m[2][2]);
}
}  // namespace

glm::vec3 Transform::eulerFromQuat(glm::quat q) {
  // Most objects (every UI element) are not turned at all; the trigonometry would give zeros.
  if (q == glm::quat(1.f, 0.f, 0.f, 0.f)) return glm::vec3(0.f);
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = pitchSine(m);
  const float x = std::asin(sx);
  const float y = headingRadians(m, sx);
  // Near vertical, heading and roll turn about the same axis and only their combination is known:
  // pitch 90, heading 50, roll 20 comes back as 90, 30, 0.
  const float z = straightUpOrDown(sx) ? 0.f : std::atan2(m[0][1], m[1][1]);
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

float Transform::headingFromQuat(glm::quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  return wrapDegrees(glm::degrees(headingRadians(m, pitchSine(m))));
}

void Transform::refresh() const {
  // The same operations, in the same order, as composing the pose up the hierarchy on every
  // read did, so cached values are bit for bit what that gave. The local matrix is
  // translate * rotate * scale written out: the terms dropped are exact zeros.
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.f);
  // world() refreshes a dirty parent in turn, so a clean transform has only clean ancestors;
  // markDirty() relies on that when it stops early.
  if (parent_) {
    const World& up = parent_->world();
    world_.localToWorld = up.localToWorld * local;
    world_.position = glm::vec3(up.localToWorld * glm::vec4(localPosition_, 1.f));
    world_.rotation = glm::normalize(up.rotation * localRotation_);
    world_.lossyScale = up.lossyScale * localScale_;
    world_.poseStamp = std::max(stamp_, up.poseStamp);
  } else {
    world_.localToWorld = local;
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.lossyScale = localScale_;
    world_.poseStamp = stamp_;
  }
  dirty_ = false;
  inverseFresh_ = false;
}

// Answers poseStamp() without computing a pose. A clean ancestor's cached stamp covers everything
// above it, so the climb ends there: own 5, dirty parent 7, clean grandparent 6 gives 7.
std::uint64_t Transform::walkStamps() const {
  std::uint64_t newest = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) {
    if (!t->dirty_) return std::max(newest, t->world_.poseStamp);
    newest = std::max(newest, t->stamp_);
  }
  return newest;
}

void Transform::setPosition(glm::vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

void Transform::setRotation(glm::quat q) {
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  touch();
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
  return glm::vec3(world().localToWorld * glm::vec4(local, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
  // Must come before the test of inverseFresh_: world() may run refresh(), which clears that flag,
  // and a stale inverse would be used otherwise.
  const glm::mat4& toWorld = this->world().localToWorld;
  if (!inverseFresh_) {
    if (!worldToLocal_) worldToLocal_ = std::make_unique<glm::mat4>();
    *worldToLocal_ = glm::inverse(toWorld);
    inverseFresh_ = true;
  }
  return glm::vec3(*worldToLocal_ * glm::vec4(world, 1.f));
}

void Transform::lookAt(glm::vec3 target) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // Heading and pitch in this engine's convention; no roll.
  const float yaw = std::atan2(dir.x, dir.z);
  // Positive pitch tips forward down, hence the minus: a target straight above has dir.y 1 and
  // gives -90.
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
  // Activity and world pose are read before detaching, which already changes them.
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
    // Scales divide per axis: world 2 under a parent of 4 stores 0.5. The floor of 1e-6 avoids
    // dividing by a zero parent scale.
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
    localScale_ = worldScale / glm::max(ps, glm::vec3(1e-6f));
    touch();
  }
  // Comes last, so that components told of the change find the new parent and final pose.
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

// Each child's whole subtree is searched before the next sibling, so a deep match under the first
// child wins over a direct second child.
Transform* Transform::find(const std::string& name) const {
  for (Transform* c : children_) {
    if (c->object().name() == name) return c;
    if (Transform* deeper = c->find(name)) return deeper;
  }
  return nullptr;
}

}  // namespace eng
