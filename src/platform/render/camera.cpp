/*
 * Converts points between world space, the camera's own axes, viewport fractions and pixels, and
 * builds matching OpenGL matrices. The point conversions go through camera space, and aspect()
 * takes its ratio from pixelRect(), so a change of target, screen size or viewport shows on the
 * next call; nothing is cached. From the transform only position and rotation are read, so the
 * object's scale does not alter the view.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/screen.h"

namespace eng {

namespace {
// Keeps a point in the camera's plane from dividing by zero.
float safeDepth(float z) {
  constexpr float kMin = 1e-6f;
  if (std::abs(z) >= kMin) return z;
  // Keeps the sign, so a point just behind the camera stays behind; exactly zero counts as in
  // front.
  return z < 0.f ? -kMin : kMin;
}
}  // namespace

Rect Camera::pixelRect() const {
  float w, h;
  if (target_) {
    w = static_cast<float>(target_->width());
    h = static_cast<float>(target_->height());
  } else {
    const Screen s = screenOf(engine());
    w = static_cast<float>(s.width);
    h = static_cast<float>(s.height);
  }
  return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

glm::vec3 Camera::worldToCameraPoint(glm::vec3 world) const {
  const Transform& t = transform();
  return glm::inverse(t.rotation()) * (world - t.position());
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
  const glm::vec3 c = worldToCameraPoint(world);
  const float a = aspect();
  float nx, ny;
  if (projection_ == Projection::Perspective) {
    // At 60 degrees tanHalf is about 0.577, so a point 10 m ahead and 5.77 m up gives ny = 1 and
    // viewport y = 1, the top edge. Behind the camera the negative z mirrors x and y, so check the
    // returned z too.
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float z = safeDepth(c.z);
    nx = c.x / (z * tanHalf * a);
    ny = c.y / (z * tanHalf);
  } else {
    nx = c.x / (orthographicSize_ * a);
    ny = c.y / orthographicSize_;
  }
  return {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, c.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 v = worldToViewportPoint(world);
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::viewportToWorldPoint(glm::vec3 v) const {
  const float a = aspect();
  const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
  glm::vec3 c;
  if (projection_ == Projection::Perspective) {
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    c = {nx * v.z * tanHalf * a, ny * v.z * tanHalf, v.z};
  } else {
    c = {nx * orthographicSize_ * a, ny * orthographicSize_, v.z};
  }
  const Transform& t = transform();
  return t.position() + t.rotation() * c;
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const glm::mat4 world = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // The flip is leftmost so that it acts last, in camera space: a point 5 m ahead goes from z = 5
  // to the -5 the projection expects.
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (projection_ == Projection::Perspective) return glm::perspective(glm::radians(fieldOfView_), a, near_, far_);
  return glm::ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_, orthographicSize_, near_, far_);
}

std::vector<Camera*> camerasInDrawOrder(const Scene& scene) {
  std::vector<Camera*> cams;
  for (Camera* c : scene.findObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled()) cams.push_back(c);
  }
  // Stable, so cameras of equal depth keep the order findObjectsOfType gave them.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return cams;
}

}  // namespace eng
