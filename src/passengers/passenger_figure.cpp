/*
 * Assembles a figure in one pass, from pose and physics to animation, walker and limb children,
 * and returns the root object, from which the walker can be fetched again later. The animation
 * controller is added before the walker because the walker is given a handle to it.
 */
#include "passengers/passenger_figure.h"

#include "passengers/passenger_controller.h"
#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace game {

eng::SceneObject& makePassengerFigure(eng::Scene& scene, const PassengerFigureDef& def) {
  eng::SceneObject& figure = scene.createObject(def.name, def.parent);
  figure.setTag(def.tag);
  figure.transform().setPosition(def.position);
  figure.transform().setEulerAngles({0.f, def.yawDegrees, 0.f});

  auto& body = figure.addComponent<eng::Rigidbody>(def.mass);
  body.setFreezeRotation(true);  // a figure never tips over; the walker sets its heading
  figure.addComponent<eng::BoxCollider>(def.size);

  auto& anim = figure.addComponent<eng::AnimationController>();
  anim.addClip<eng::PassengerClip>();

  auto& walker = figure.addComponent<PassengerController>();
  // Without this handle the walker still moves, but its writes to "aniSpeed" are skipped.
  walker.anim = eng::Handle<eng::AnimationController>(&anim);
  walker.speed = def.speed;

  // Limbs hang from hips and shoulders for the clip to swing.
  const float half = def.size.y * 0.5f;
  struct Limb {
    const char* name;
    glm::vec3 local;
  };
  // Offsets are from the figure's centre: with the default height 1.7, half is 0.85, so the arms
  // hang 0.595 above it and 0.25 to each side.
  const Limb limbs[] = {
      {"LegL", {-0.1f, 0.f, 0.f}},
      {"LegR", {0.1f, 0.f, 0.f}},
      {"ArmL", {-def.size.x * 0.5f, half * 0.7f, 0.f}},
      {"ArmR", {def.size.x * 0.5f, half * 0.7f, 0.f}},
  };
  for (const Limb& limb : limbs) {
    eng::SceneObject& part = scene.createObject(limb.name, &figure);
    part.transform().setLocalPosition(limb.local);
  }
  return figure;
}

PassengerController& walkerOf(eng::SceneObject& figure) {
  auto* w = figure.getComponent<PassengerController>();
  ENG_CHECK(w != nullptr, "the object is not a passenger figure");
  return *w;
}

}  // namespace game
