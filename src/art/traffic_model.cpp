// The traffic: cars, taxis, vans and trucks, each with its own shape and paint.
#include "art/models.h"

#include <algorithm>
#include <string>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_parts.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace content {

using namespace model_parts;

// Matching is exact and case-sensitive. A name not listed here, an empty one included, comes out
// as Car, so callers have no failure to handle.
TrafficKind trafficKind(std::string_view name) {
  if (name == "taxi") return TrafficKind::Taxi;
  if (name == "van") return TrafficKind::Van;
  if (name == "truck") return TrafficKind::Truck;
  return TrafficKind::Car;
}

namespace {

// Metres, with y up from the road and z forward from the vehicle's middle. Wheels sit halfTrack to
// either side of the centre line; the axles are z positions, negative towards the rear.
struct VehicleShape {
  float width, height, length;
  float wheelRadius, halfTrack, frontAxle, rearAxle;
};

VehicleShape shapeOf(TrafficKind kind) {
  switch (kind) {
    case TrafficKind::Van: return {2.0f, 2.3f, 5.2f, 0.36f, 0.86f, 1.75f, -1.75f};
    case TrafficKind::Truck: return {2.4f, 3.3f, 8.0f, 0.5f, 1.02f, 2.75f, -2.45f};
    // Both break out to the shared return below, which also covers a value outside the enum.
    case TrafficKind::Car:
    case TrafficKind::Taxi: break;
  }
  return {1.8f, 1.45f, 4.3f, 0.33f, 0.78f, 1.35f, -1.35f};
}

Color trafficPaint(TrafficKind kind, int variant) {
  static const Color cars[] = {{0.75f, 0.1f, 0.1f, 1.f},  {0.15f, 0.3f, 0.65f, 1.f}, {0.85f, 0.85f, 0.85f, 1.f},
                               {0.15f, 0.15f, 0.17f, 1.f}, {0.2f, 0.5f, 0.3f, 1.f},  {0.55f, 0.58f, 0.62f, 1.f},
                               {0.9f, 0.55f, 0.1f, 1.f},  {0.35f, 0.2f, 0.45f, 1.f}};
  static const Color vans[] = {{0.95f, 0.95f, 0.95f, 1.f}, {0.2f, 0.4f, 0.7f, 1.f}, {0.8f, 0.2f, 0.15f, 1.f}};
  static const Color trucks[] = {{0.2f, 0.35f, 0.6f, 1.f}, {0.7f, 0.15f, 0.1f, 1.f}, {0.25f, 0.45f, 0.25f, 1.f}};
  // The remainder is taken twice because in C++ it keeps the sign of a negative variant: with 8
  // colours, -1 stays -1, then becomes 7, while 9 becomes 1. The divisor is the list's own length,
  // so lists may differ in size.
  auto pick = [variant](const auto& list) {
    const int n = static_cast<int>(std::size(list));
    return list[((variant % n) + n) % n];
  };
  switch (kind) {
    case TrafficKind::Taxi: return {0.98f, 0.78f, 0.08f, 1.f};
    case TrafficKind::Van: return pick(vans);
    case TrafficKind::Truck: return pick(trucks);
    case TrafficKind::Car: break;
  }
  return pick(cars);
}

// Builds everything but the wheels, which buildTrafficVehicle adds as objects of their own. Boxes
// are given by centre and full size. Details laid on a panel stand slightly proud of it, since
// faces in the same plane would flicker.
eng::MeshPtr trafficBody(ModelKit& kit, TrafficKind kind, const VehicleShape& v, const Color& paintColour) {
  const vec2 paint = kit.paint(paintColour), glass = kit.paint(kDarkGlass), dark = kit.paint(kChassis);
  const vec2 head = kit.paint(kHeadlight), tail = kit.paint(kTailLight);
  const float hw = v.width * 0.5f, hl = v.length * 0.5f;
  MeshBuilder m("traffic_body");
  // The underside hangs at 0.6 of the wheel radius, 0.198 m for a car. buildTrafficVehicle repeats
  // this factor for bodySize, so change both together.
  const float base = v.wheelRadius * 0.6f;
  if (kind == TrafficKind::Truck) {
    const float cabLength = 2.3f, cabZ = hl - cabLength * 0.5f;
    m.box({0, base + 0.2f, 0}, {v.width - 0.5f, 0.4f, v.length - 0.2f}, dark);  // chassis
    m.box({0, (base + 1.5f) * 0.5f + 0.3f, cabZ}, {v.width - 0.1f, 1.5f - base, cabLength}, paint);
    m.box({0, 2.15f, cabZ + 0.1f}, {v.width - 0.1f, 0.9f, cabLength - 0.2f}, {glass, glass, paint, paint, glass, paint});
    m.box({0, 2.68f, cabZ}, {v.width - 0.1f, 0.16f, cabLength}, paint);
    // The 0.3 is the gap behind the cab: on the 8 m truck the cargo box is 5.4 m long and ends at
    // z 1.4, and the cab runs from 1.7 to 4.
    const float boxLength = v.length - cabLength - 0.3f;
    m.box({0, 0.85f + (v.height - 0.85f) * 0.5f, -hl + boxLength * 0.5f}, {v.width, v.height - 0.85f, boxLength},
          kit.paint({0.9f, 0.9f, 0.88f, 1.f}));
    // The band is 2 cm wider than the cargo box, so it shows 1 cm out from each side wall.
    m.box({0, 0.85f + (v.height - 0.85f) * 0.35f, -hl + boxLength * 0.5f}, {v.width + 0.02f, 0.35f, boxLength * 0.9f},
          paint, kSideFaces);
    for (const float s : {-1.f, 1.f}) {
      m.box({s * (hw - 0.3f), 0.8f, hl + 0.01f}, {0.35f, 0.18f, 0.04f}, head);
      m.box({s * (hw - 0.2f), 0.9f, -hl - 0.01f}, {0.25f, 0.25f, 0.04f}, tail);
    }
    m.box({0, 0.55f, hl + 0.05f}, {v.width - 0.1f, 0.3f, 0.1f}, dark);
    return m.finish();
  }
  if (kind == TrafficKind::Van) {
    m.box({0, (base + 1.15f) * 0.5f, 0}, {v.width, 1.15f - base, v.length}, paint);
    // The upper body ends 0.5 m short of the front to leave a bonnet: it stops at z 2.1, and the
    // windscreen's face lies just ahead at 2.11.
    m.box({0, 1.15f + (v.height - 1.15f) * 0.5f, -0.25f}, {v.width, v.height - 1.15f, v.length - 0.5f}, paint);
    // Windscreen sloping over the bonnet, cab side windows.
    m.box({0, 1.15f + (v.height - 1.25f) * 0.5f, hl - 0.55f}, {v.width - 0.12f, v.height - 1.35f, 0.12f}, glass,
          kFaceFront);
    for (const float s : {-1.f, 1.f}) {
      m.box({s * (hw + 0.005f), 1.65f, hl - 1.35f}, {0.01f, 0.6f, 1.1f}, glass, kSideFaces);
      m.box({s * (hw - 0.3f), 0.85f, hl + 0.01f}, {0.35f, 0.16f, 0.04f}, head);
      m.box({s * (hw - 0.15f), 1.0f, -hl - 0.01f}, {0.18f, 0.35f, 0.04f}, tail);
    }
    m.box({0, base + 0.12f, hl + 0.04f}, {v.width, 0.22f, 0.1f}, dark);
    m.box({0, base + 0.12f, -hl - 0.04f}, {v.width, 0.22f, 0.1f}, dark);
    return m.finish();
  }
  // Car or taxi: a low body and a glazed cabin.
  const float waist = 0.82f;
  m.box({0, (base + waist) * 0.5f, 0}, {v.width, waist - base, v.length}, paint);
  const float cabin = 2.3f;
  m.box({0, waist + (v.height - waist) * 0.5f, -0.2f}, {v.width - 0.16f, v.height - waist, cabin},
        {glass, glass, paint, paint, glass, glass});
  for (const float s : {-1.f, 1.f}) {
    // Two posts end flush with the cabin, at z -1.35 and 0.95, and the third divides the side
    // glass. Their outer faces, at 0.825 from the centre line, clear the glass at 0.82.
    for (const float z : {-0.2f - cabin * 0.5f + 0.05f, -0.2f + cabin * 0.5f - 0.05f, -0.25f}) {
      m.box({s * (hw - 0.09f), waist + (v.height - waist) * 0.5f, z}, {0.03f, v.height - waist, 0.1f}, paint);
    }
    m.box({s * (hw - 0.3f), 0.68f, hl + 0.01f}, {0.34f, 0.12f, 0.04f}, head);
    m.box({s * (hw - 0.2f), 0.7f, -hl - 0.01f}, {0.3f, 0.12f, 0.04f}, tail);
  }
  m.box({0, base + 0.1f, hl + 0.03f}, {v.width, 0.16f, 0.08f}, dark);
  m.box({0, base + 0.1f, -hl - 0.03f}, {v.width, 0.16f, 0.08f}, dark);
  if (kind == TrafficKind::Taxi) {
    m.box({0, v.height + 0.1f, -0.2f}, {0.6f, 0.2f, 0.25f}, kit.paint({1.f, 1.f, 0.9f, 1.f}));
    m.box({0, v.height + 0.1f, -0.2f}, {0.62f, 0.06f, 0.27f}, kit.paint(kBlack), kSideFaces);
  }
  return m.finish();
}

}  // namespace

TrafficModel buildTrafficVehicle(eng::Scene& scene, TrafficKind kind, int variant, eng::SceneObject* parent) {
  ModelKit& kit = modelKit(scene.engine());
  const VehicleShape v = shapeOf(kind);
  const Color paintColour = trafficPaint(kind, variant);
  // Indexed by the kind's number, so the order must follow the enum's.
  static const char* names[] = {"Car", "Taxi", "Van", "Truck"};
  const char* name = names[static_cast<int>(kind)];
  // The key must carry whatever changes the mesh: the kind, which fixes the shape, and the colour.
  // Car variants 1 and 9 get the same paint and so the same key. A new input to trafficBody
  // belongs in it too.
  const eng::MeshPtr body =
      kit.mesh(std::string("traffic/") + name + "/" + colourKey(paintColour), [&] { return trafficBody(kit, kind, v, paintColour); });

  TrafficModel out;
  eng::SceneObject& root = scene.createObject(name, parent);
  root.setTag(kTrafficTag);
  out.root = &root;
  addMeshObject(scene, "Body", body, kit.paintMaterial(), &root);
  const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // Centres sit one radius up so that the tyres touch y = 0. The order must match wheelNames,
  // because one index picks the name, the place and the slot in out.wheels.
  const vec3 at[4] = {{-v.halfTrack, v.wheelRadius, v.frontAxle},
                      {v.halfTrack, v.wheelRadius, v.frontAxle},
                      {-v.halfTrack, v.wheelRadius, v.rearAxle},
                      {v.halfTrack, v.wheelRadius, v.rearAxle}};
  const float tyreWidth = kind == TrafficKind::Truck ? 0.34f : 0.24f;
  for (int i = 0; i < 4; ++i) out.wheels[i] = &addWheel(scene, kit, root, wheelNames[i], at[i], v.wheelRadius, tyreWidth);

  // Looks out a few metres ahead of the bumper, lane wide, above the kerbs.
  constexpr float kLookAhead = 5.f, kBottom = 0.3f, kHeight = 2.f;
  // The box begins 0.3 m ahead of the front: for a car it spans z 2.45 to 7.45 and y 0.3 to 2.3.
  eng::SceneObject& trigger =
      child(scene, "FrontTrigger", root, {0, kBottom + kHeight * 0.5f, v.length * 0.5f + 0.3f + kLookAhead * 0.5f});
  // The cap on the width matters for the truck alone, which is 2.4 m wide.
  trigger.addComponent<eng::BoxCollider>(vec3(std::min(v.width, 2.f), kHeight, kLookAhead), vec3(0.f), true);
  out.frontTrigger = &trigger;

  // For a car this gives a height of 1.252 centred at 0.824. Lamps, bumpers and the taxi's roof
  // sign reach outside bodySize.
  const float bottom = v.wheelRadius * 0.6f;
  out.bodySize = {v.width, v.height - bottom, v.length};
  out.bodyCenter = {0, bottom + out.bodySize.y * 0.5f, 0};
  return out;
}

eng::SceneObject& addHeadlights(eng::Scene& scene, eng::SceneObject& vehicle, float width, float frontZ, float height,
                                bool pool) {
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& o = scene.createObject("Headlights", &vehicle);
  // The sizes are baked into the vertices, so they have to be in the key. Sizes that print alike
  // to six decimals share one mesh.
  const std::string key = "headlights/" + std::to_string(width) + "/" + std::to_string(frontZ) + "/" + std::to_string(height);
  const eng::MeshPtr lamps = kit.mesh(key, [&] {
    MeshBuilder m("Headlights");
    const vec2 lit = kit.paint({1.f, 0.97f, 0.82f, 1.f});
    for (const float side : {-1.f, 1.f}) m.box({side * (width * 0.5f - 0.3f), height, frontZ + 0.03f}, {0.34f, 0.2f, 0.06f}, lit);
    return m.finish();
  });
  addMeshObject(scene, "Lamps", lamps, kit.glowMaterial(), &o);
  if (pool) {
    const eng::MaterialPtr light = kit.material("headlight_pool", [] {
      auto mat = std::make_shared<eng::Material>("headlight_pool", eng::ShaderKind::Transparent);
      mat->setColor({1.f, 0.93f, 0.7f, 0.2f});
      return mat;
    });
    const eng::MeshPtr patch = kit.mesh(key + "/pool", [&] {
      MeshBuilder m("HeadlightPool");
      // The patch reaches from 1 m to 17 m ahead of frontZ and 0.6 m past the vehicle on each
      // side. Its top lies at 0.045, lifted clear of a road at height 0.
      m.box({0.f, 0.04f, frontZ + 9.f}, {width + 1.2f, 0.01f, 16.f}, vec2(0.f), kFaceTop);
      return m.finish();
    });
    addMeshObject(scene, "Pool", patch, light, &o);
  }
  // Handed back switched off; lamps and pool hang under this one object, so a single setActive
  // switches both.
  o.setActive(false);
  return o;
}

}  // namespace content
