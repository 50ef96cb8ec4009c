/*
 * Keeps a small list of named, typed parameters and a list of clips, and advances the clips once
 * per update in the order they were added. Setters go through obtain(), which creates a missing
 * parameter or refuses a mismatched type, while getters use find() and change nothing. Clips get
 * the controller itself in update(), read their parameters from it and hand movement back through
 * applyRootMotion().
 */
#include "platform/anim/animation_controller.h"

namespace eng {

namespace {
const char* typeName(AnimationController::ParameterType t) {
  switch (t) {
    case AnimationController::ParameterType::Float:
      return "float";
    case AnimationController::ParameterType::Bool:
      return "bool";
    case AnimationController::ParameterType::Trigger:
      return "trigger";
  }
  return "?";
}
}  // namespace

AnimationController::AnimationController(const AnimationController& other)
    : ComponentOf<AnimationController>(other), speed(other.speed) {
  // Each clip is cloned because the list owns its clips. Parameters are not copied, so the new
  // controller has none until its first set.
  clips_.reserve(other.clips_.size());
  for (const auto& c : other.clips_) clips_.push_back(c->clone());
}

AnimationController::Parameter* AnimationController::find(std::string_view name) {
  for (auto& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const AnimationController::Parameter* AnimationController::find(std::string_view name) const {
  for (const auto& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// The pointer is good only until the next parameter is created, since push_back may move the
// vector's elements; the setters use it at once and don't keep it. Null means the name is taken by
// another type, and the stored value stays as it was.
AnimationController::Parameter* AnimationController::obtain(std::string_view name, ParameterType type) {
  if (Parameter* p = find(name)) {
    if (p->type == type) return p;
    log().warning("Animation parameter '" + std::string(name) + "' on '" + object().name() + "' is a " +
                  typeName(p->type) + ", not a " + typeName(type) + "; the change is ignored");
    return nullptr;
  }
  parameters_.push_back({std::string(name), type});
  return &parameters_.back();
}

void AnimationController::setFloat(std::string_view name, float value) {
  if (Parameter* p = obtain(name, ParameterType::Float)) p->number = value;
}

float AnimationController::getFloat(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->type == ParameterType::Float ? p->number : 0.f;
}

void AnimationController::setBool(std::string_view name, bool value) {
  if (Parameter* p = obtain(name, ParameterType::Bool)) p->flag = value;
}

bool AnimationController::getBool(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->type == ParameterType::Bool && p->flag;
}

void AnimationController::setTrigger(std::string_view name) {
  if (Parameter* p = obtain(name, ParameterType::Trigger)) p->flag = true;
}

void AnimationController::resetTrigger(std::string_view name) {
  if (Parameter* p = obtain(name, ParameterType::Trigger)) p->flag = false;
}

bool AnimationController::getTrigger(std::string_view name) const {
  const Parameter* p = find(name);
  return p && p->type == ParameterType::Trigger && p->flag;
}

// Uses find() rather than obtain(), so polling every frame neither creates the trigger nor logs a
// type mismatch.
bool AnimationController::consumeTrigger(std::string_view name) {
  Parameter* p = find(name);
  if (!p || p->type != ParameterType::Trigger || !p->flag) return false;
  p->flag = false;
  return true;
}

void AnimationController::applyRootMotion(glm::vec3 worldDelta, float dt) {
  if (dt <= 0.f) return;
  // The first live, enabled receiver takes the whole movement. The early return keeps the
  // transform from being moved a second time.
  for (const auto& c : object().components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (auto* receiver = dynamic_cast<RootMotionReceiver*>(c.get())) {
      receiver->applyRootMotion(worldDelta, dt);
      return;
    }
  }
  transform().translate(worldDelta);
}

void AnimationController::update() {
  // A frame of 0.02 s at speed 1.5 advances the clips by 0.03 s; speed 0 freezes them.
  const float dt = time().deltaTime() * speed;
  // A clip must not call addClip() from its update, because growing the vector would invalidate
  // this loop.
  for (auto& c : clips_) c->update(*this, dt);
}

void AnimationController::remapAfterClone(const CloneMap& map) {
  for (auto& c : clips_) c->remapAfterClone(map);
}

}  // namespace eng
