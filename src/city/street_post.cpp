#include "city/street_post.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/collision.h"

namespace game {

void StreetPost::onCollisionEnter(const eng::Collision& collision) {
  if (struck_) return;
  eng::SceneObject* other = collision.other.get();
  const eng::Rigidbody* body = other ? other->getComponent<eng::Rigidbody>() : nullptr;
  if (!body || body->isKinematic()) return;
  const glm::vec3 v = body->preStepVelocity();
  const glm::vec2 across(v.x, v.z);
  if (glm::length(across) < giveWaySpeed) return;  // a nudge: the post holds
  struck_ = true;
  striker_ = other;
  strikeVelocity_ = v;
  strikeSpin_ = body->preStepAngularVelocity();
  // It goes over the way it was pushed.
  const glm::vec3 push = glm::normalize(glm::vec3(across.x, 0.f, across.y));
  fallAxis_ = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), push));
}

// Before the next step, so the step that found the strike is over and the next one no longer
// meets the post.
void StreetPost::fixedUpdate() {
  if (struck_ && !bent_) giveWay();
}

void StreetPost::giveWay() {
  bent_ = true;
  if (auto* box = object().getComponent<eng::BoxCollider>()) box->setEnabled(false);
  if (eng::SceneObject* other = striker_.get()) {
    if (auto* body = other->getComponent<eng::Rigidbody>(); body && !body->isKinematic()) {
      // The contact took the bus's way along the strike; a post that bends hands most of it back.
      const glm::vec3 now = body->velocity();
      body->setVelocity({strikeVelocity_.x * keptSpeed, now.y, strikeVelocity_.z * keptSpeed});
      body->setAngularVelocity(strikeSpin_);
    }
  }
  drawApart();
}

void StreetPost::drawApart() {
  eng::SceneObject& bentPost = scene().createObject("Bent post", &object());
  bentPost.transform().setPosition(foot);
  bentPost.transform().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  for (const Part& part : parts) {
    eng::MeshRenderer* merged = part.merged.get();
    if (!merged || !merged->mesh()) continue;
    const eng::Mesh& whole = *merged->mesh();
    eng::SceneObject& piece = scene().createObject(whole.name(), &bentPost);
    auto& drawn = piece.addComponent<eng::MeshRenderer>(content::meshOfSpan(whole, part.span, foot), merged->sharedMaterial());
    if (hiddenBeyond > 0.f) drawn.setFarMesh(std::make_shared<eng::Mesh>(whole.name() + " far"), hiddenBeyond);
    merged->setMesh(content::meshWithout(whole, part.span));
  }
  drawn_ = bentPost;
}

void StreetPost::update() {
  if (!bent_ || bending_ >= bendSeconds) return;
  bending_ = std::min(bendSeconds, bending_ + time().deltaTime());
  // Slow at first, then all at once, as a post folds at its foot.
  const float t = bendSeconds > 0.f ? bending_ / bendSeconds : 1.f;
  lean_ = leanDegrees * t * t;
  if (eng::SceneObject* drawn = drawn_.get()) drawn->transform().setRotation(glm::angleAxis(glm::radians(lean_), fallAxis_));
}

}  // namespace game
