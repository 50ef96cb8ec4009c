/*
 * Turns controller parameters into motion: each clip reads its bool, float or trigger, moves its
 * own state towards the matching target and then writes rotations, an opacity or root motion.
 * Timed changes share approach() for a linear progress value and mostly smooth() to ease it when
 * shown. Walking figures advance a cycle angle from their speed, so limb swing keeps pace with the
 * ground covered. The limb rig is looked up on a figure clip's first update and then reused.
 */
#include "platform/anim/clips.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kTwoPi = 6.28318530718f;
/// Metres covered by one full walk cycle (two steps).
constexpr float kStrideLength = 1.3f;

// Eases in and out with zero slope at both ends: 0.25 gives 0.156, 0.5 gives 0.5. Input outside
// 0..1 is clamped, which callers rely on.
float smooth(float x) {
  x = std::clamp(x, 0.f, 1.f);
  return x * x * (3.f - 2.f * x);
}

/// Moves `value` towards `target` by at most `step`.
float approach(float value, float target, float step) {
  // Clamping to the target makes the value land on it exactly, so callers can compare with == to
  // see that the change is over.
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}

/// The figure's heading on the ground plane, or zero when it faces straight up or down.
glm::vec3 groundForward(const Transform& t) {
  glm::vec3 f = t.forward();
  f.y = 0.f;
  const float len = glm::length(f);
  // The length check avoids dividing by almost zero; walkForward() takes the zero vector as no
  // heading and doesn't move.
  return len < 1e-4f ? glm::vec3(0.f) : f / len;
}

void walkForward(AnimationController& controller, float metresPerSecond, float dt) {
  if (metresPerSecond <= 0.f || dt <= 0.f) return;
  const glm::vec3 dir = groundForward(controller.transform());
  if (dir == glm::vec3(0.f)) return;
  controller.applyRootMotion(dir * (metresPerSecond * dt), dt);
}

// A duration of zero or less becomes a huge rate, so approach() arrives in a single ordinary frame
// without a division by zero.
float perSecond(float seconds) { return seconds > 0.f ? 1.f / seconds : 1e9f; }
}  // namespace

// --- LimbRig -----------------------------------------------------------------------------

void LimbRig::find(Transform& root) {
  // Set even when no limb is found, so a figure without limbs isn't searched again every frame.
  searched = true;
  Handle<SceneObject>* slots[4] = {&legL, &legR, &armL, &armR};
  const char* names[4] = {"LegL", "LegR", "ArmL", "ArmR"};
  for (int i = 0; i < 4; ++i) {
    Transform* t = root.find(names[i]);
    *slots[i] = t ? Handle<SceneObject>(&t->object()) : Handle<SceneObject>();
    rest[i] = t ? t->localRotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
  }
}

void LimbRig::pose(float legLeft, float legRight, float armLeft, float armRight) {
  const Handle<SceneObject>* slots[4] = {&legL, &legR, &armL, &armR};
  const float angles[4] = {legLeft, legRight, armLeft, armRight};
  for (int i = 0; i < 4; ++i) {
    if (SceneObject* o = slots[i]->get()) {
      // Each pose is built from the stored rest rotation, not the current one, so angles don't
      // pile up from frame to frame.
      o->transform().setLocalRotation(rest[i] * glm::angleAxis(glm::radians(angles[i]), glm::vec3(1.f, 0.f, 0.f)));
    }
  }
}

// --- DoorSwingClip -------------------------------------------------------------------------

DoorSwingClip::DoorSwingClip(Handle<SceneObject> door, Settings settings)
    : door_(std::move(door)), settings_(std::move(settings)) {
  if (SceneObject* d = door_.get()) closed_ = d->transform().localRotation();
  // Normalizing a zero axis would give NaN, so the vertical axis stands in.
  if (glm::length(settings_.axis) < 1e-6f) settings_.axis = glm::vec3(0.f, 1.f, 0.f);
  settings_.axis = glm::normalize(settings_.axis);
}

float DoorSwingClip::openAmount() const { return smooth(state.progress); }

void DoorSwingClip::update(AnimationController& controller, float dt) {
  const float target = controller.getBool(settings_.parameter) ? 1.f : 0.f;
  // A settled door is left alone, but the first update writes the rotation even at the target. A
  // copy made from a half-open door thus snaps to the closed pose it inherited when its parameter
  // is false.
  if (state.progress == target && state.posed) return;
  state.posed = true;
  state.progress = approach(state.progress, target, dt * perSecond(settings_.seconds));
  if (SceneObject* d = door_.get()) {
    d->transform().setLocalRotation(closed_ *
                                    glm::angleAxis(glm::radians(settings_.openAngle * openAmount()), settings_.axis));
  }
}

// --- ScreenFadeClip ------------------------------------------------------------------------

void ScreenFadeClip::update(AnimationController& controller, float dt) {
  const float target = controller.getBool(settings_.parameter) ? 1.f : 0.f;
  state.alpha = approach(state.alpha, target, dt * perSecond(settings_.seconds));
}

// --- DriverWalkClip ------------------------------------------------------------------------

void DriverWalkClip::update(AnimationController& controller, float dt) {
  if (!state.rig.searched) state.rig.find(controller.transform());
  // The door gesture can interrupt the walk or follow a stop; a new walk can start from rest.
  if (state.phase != Phase::DoorGesture && controller.consumeTrigger(settings_.doorTrigger)) {
    // Because && stops early, a trigger raised in a phase that can't use it is not consumed. A
    // walk trigger raised while walking or gesturing therefore starts a new walk once the gesture
    // ends.
    state.phase = Phase::DoorGesture;
    state.gesture = 0.f;
  } else if ((state.phase == Phase::Idle || state.phase == Phase::Standing) &&
             controller.consumeTrigger(settings_.walkTrigger)) {
    state.phase = Phase::Walking;
  }

  switch (state.phase) {
    case Phase::Idle:
    case Phase::Standing:
      state.rig.pose(0.f, 0.f, 0.f, 0.f);
      break;
    case Phase::Walking: {
      walkForward(controller, settings_.walkSpeed, dt);
      // At 1.4 m/s and a 1.3 m stride a full cycle takes about 0.93 s. The fmod keeps the angle
      // small, so precision holds on long walks.
      state.cycle = std::fmod(state.cycle + kTwoPi * settings_.walkSpeed / kStrideLength * dt, kTwoPi);
      const float s = std::sin(state.cycle);
      // Each arm swings against the leg on its own side.
      state.rig.pose(25.f * s, -25.f * s, -20.f * s, 20.f * s);
      break;
    }
    case Phase::DoorGesture: {
      state.gesture += dt;
      // With 1.2 s in all, 0.3 s gives t = 0.25, reach 0.5 and an arm angle of -42.5 degrees; the
      // full -85 comes at 0.6 s. Past the end, smooth() clamps the negative input to 0, so the
      // last frame leaves the arm at rest.
      const float t = settings_.gestureSeconds > 0.f ? state.gesture / settings_.gestureSeconds : 1.f;
      // Reach forward for the door in the first half, lower the arm in the second.
      const float reach = smooth(t < 0.5f ? t * 2.f : (1.f - t) * 2.f);
      state.rig.pose(0.f, 0.f, 0.f, -85.f * reach);
      if (t >= 1.f) state.phase = Phase::Standing;
      break;
    }
  }
}

// --- PassengerClip -------------------------------------------------------------------------

void PassengerClip::update(AnimationController& controller, float dt) {
  if (!state.rig.searched) state.rig.find(controller.transform());
  const float value = controller.getFloat(settings_.parameter);
  if (value >= settings_.seatedFrom) {
    state.pose = Pose::Seated;
  } else if (value >= settings_.idleBelow) {
    state.pose = Pose::Walking;
  } else {
    state.pose = Pose::Idle;
  }

  state.speed = state.pose == Pose::Walking ? value * settings_.metresPerSecondPerUnit : 0.f;
  // Runs in every pose, so a figure that starts walking from its seat moves off while its legs are
  // still straightening.
  state.sit = approach(state.sit, state.pose == Pose::Seated ? 1.f : 0.f, dt * perSecond(settings_.sitSeconds));
  walkForward(controller, state.speed, dt);

  if (state.pose == Pose::Walking) {
    state.cycle = std::fmod(state.cycle + kTwoPi * state.speed / kStrideLength * dt, kTwoPi);
  }
  // Slow walks take smaller swings: 0.6 m/s gives half the amplitude, and 1.2 m/s or more gives
  // all of it.
  const float swing = state.pose == Pose::Walking ? std::sin(state.cycle) * std::min(1.f, state.speed / 1.2f) : 0.f;
  // Sitting lifts both legs forward by up to 90 degrees, and any walking swing is added on top.
  const float sit = -90.f * smooth(state.sit);
  state.rig.pose(sit + 25.f * swing, sit - 25.f * swing, -20.f * swing, 20.f * swing);
}

}  // namespace eng
