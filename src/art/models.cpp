/*
 * Builds buses, traffic vehicles, figures and street furniture from painted boxes, prisms, cones
 * and faceted balls. The build and add functions create scene objects and ask the ModelKit for
 * meshes by a key, handing along a lambda that paints the mesh with a MeshBuilder. The street's
 * paint functions create no objects: they append to a builder the caller owns, set its frame first
 * and put the identity back before returning, so many pieces can be merged into one mesh. Vehicles
 * and figures stand on y = 0 with their front towards +Z. Parts that must move, such as wheels,
 * door and limbs, are separate objects whose meshes are drawn round their own pivot.
 */
#include "art/models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/scatter_hash.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace content {

namespace {

using eng::Color;
using glm::vec2;
using glm::vec3;

// Shared paints.
constexpr Color kBlack{0.05f, 0.05f, 0.06f, 1.f};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1.f};
constexpr Color kHub{0.62f, 0.64f, 0.66f, 1.f};
constexpr Color kChassis{0.16f, 0.16f, 0.18f, 1.f};
constexpr Color kFrame{0.1f, 0.11f, 0.13f, 1.f};
constexpr Color kInterior{0.78f, 0.78f, 0.74f, 1.f};
constexpr Color kFloor{0.35f, 0.37f, 0.4f, 1.f};
constexpr Color kSeat{0.14f, 0.32f, 0.52f, 1.f};
constexpr Color kPole{0.95f, 0.78f, 0.1f, 1.f};
constexpr Color kHeadlight{1.f, 0.96f, 0.8f, 1.f};
constexpr Color kTailLight{0.85f, 0.08f, 0.06f, 1.f};
constexpr Color kIndicator{1.f, 0.6f, 0.05f, 1.f};
constexpr Color kDestination{1.f, 0.62f, 0.1f, 1.f};
constexpr Color kDarkGlass{0.16f, 0.22f, 0.3f, 1.f};
constexpr Color kMetal{0.3f, 0.31f, 0.33f, 1.f};
constexpr Color kConcrete{0.62f, 0.62f, 0.6f, 1.f};
constexpr Color kWood{0.55f, 0.36f, 0.2f, 1.f};
constexpr Color kBark{0.36f, 0.25f, 0.16f, 1.f};
constexpr Color kSnowWhite{0.95f, 0.97f, 1.f, 1.f};
constexpr Color kStopBlue{0.1f, 0.35f, 0.7f, 1.f};
constexpr Color kStopYellow{1.f, 0.82f, 0.1f, 1.f};
constexpr Color kParkingRim{0.2f, 1.f, 0.3f, 1.f};
constexpr Color kLampLight{1.f, 0.93f, 0.7f, 1.f};

// Alpha is left out of the key, so two colours that differ only in alpha, or by less than one byte
// step, give the same text.
std::string colourKey(const Color& c) {
  const eng::Color32 q = eng::Color32::from(c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", q.r, q.g, q.b);
  return buf;
}

// The position is read in the parent's frame, so layout coordinates can be passed unchanged when
// the parent sits at the model's origin.
eng::SceneObject& child(eng::Scene& scene, std::string name, eng::SceneObject& parent, vec3 localPosition) {
  eng::SceneObject& o = scene.createObject(std::move(name), &parent);
  o.transform().setLocalPosition(localPosition);
  return o;
}

// Intervals of [lo, hi] left after cutting out `holes` (each a [from, to] pair).
std::vector<vec2> remaining(float lo, float hi, std::vector<vec2> holes) {
  // Sorting by start lets one sweep do the work: `at` is the point up to which the interval has
  // been dealt with. For 0 to 10 with holes 6-8, 2-4 and 3-5, the sweep emits 0-2, jumps to 4 and
  // then 5, emits 5-6, jumps to 8, and the tail gives 8-10.
  std::sort(holes.begin(), holes.end(), [](vec2 a, vec2 b) { return a.x < b.x; });
  std::vector<vec2> out;
  float at = lo;
  for (const vec2 h : holes) {
    // Skips holes that end before the sweep point or start beyond the interval. Since `at` begins
    // at lo, this also drops holes lying wholly below lo.
    if (h.y <= at || h.x >= hi) continue;
    if (h.x > at) out.push_back({at, h.x});
    // The max keeps the sweep from moving backwards when a hole lies inside an earlier, longer
    // one.
    at = std::max(at, h.y);
  }
  // A hole that runs past hi leaves `at` beyond it, and then there is no tail to add.
  if (at < hi) out.push_back({at, hi});
  return out;
}

}  // namespace

// --- city bus ------------------------------------------------------------------------------

BusLivery busLivery(int index) {
  static const BusLivery liveries[] = {
      {{0.84f, 0.16f, 0.13f, 1.f}, {0.96f, 0.96f, 0.94f, 1.f}, {0.93f, 0.93f, 0.9f, 1.f}},
      {{0.1f, 0.42f, 0.76f, 1.f}, {1.f, 0.8f, 0.12f, 1.f}, {0.94f, 0.94f, 0.94f, 1.f}},
      {{0.13f, 0.58f, 0.33f, 1.f}, {0.96f, 0.96f, 0.94f, 1.f}, {0.86f, 0.88f, 0.86f, 1.f}},
      {{0.96f, 0.7f, 0.1f, 1.f}, {0.16f, 0.16f, 0.22f, 1.f}, {0.95f, 0.95f, 0.93f, 1.f}},
      {{0.45f, 0.22f, 0.6f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}, {0.9f, 0.9f, 0.92f, 1.f}},
      {{0.08f, 0.55f, 0.6f, 1.f}, {0.98f, 0.55f, 0.15f, 1.f}, {0.93f, 0.93f, 0.93f, 1.f}},
  };
  const int n = static_cast<int>(std::size(liveries));
  // The remainder of a negative number is negative in C++, so n is added before the second
  // remainder. With six liveries, index -1 gives -1, then 5, the last entry; index 7 gives 1.
  return liveries[((index % n) + n) % n];
}

namespace {
constexpr float kBusClearance = 0.3f;  // ground to the underside of the body
// Measured along Z. The hole in the side, the leaf and the front axle's place all follow from it.
constexpr float kDoorWidth = 1.2f;
// Thickness of the side, front and rear panels. Their centres lie half of it inside the hull, so
// that their outer faces land exactly on layout.size.
constexpr float kSkin = 0.06f;
// Height of the side windows' lower edge above the ground. It has to stay above the wheel arches,
// because the stripe panel fills the height between the two.
constexpr float kSill = 1.3f;
}  // namespace

// Derives the wheel places from the body size and the door, in the bus frame. The mesh cuts its
// arches at these places and buildBus sets the wheel objects there, so both must use the same
// result.
BusWheels busWheels(const BusLayout& layout) {
  BusWheels w;
  const float halfLength = layout.size.z * 0.5f;
  const float halfWidth = layout.size.x * 0.5f;
  w.radius = 0.5f;
  // Keeps the wheel centres at least 0.2 m inside the body side: a 2.5 m wide bus gets 1.05, a 2.3
  // m one 0.95.
  w.halfTrack = std::min(1.05f, halfWidth - 0.2f);
  // Behind the door's rear edge with room to spare, but never past mid-front.
  const float doorRear = layout.door.z - kDoorWidth * 0.5f;
  // Takes the further back of two places: 1.6 m behind the nose, or a wheel radius and 0.45 m
  // behind the door. An 11 m bus with its door at z = 4.2 has the door's rear edge at 3.6, so the
  // axle goes to min(3.9, 2.65) = 2.65.
  w.frontAxleZ = std::min(halfLength - 1.6f, doorRear - w.radius - 0.45f);
  if (w.frontAxleZ < 0.5f) w.frontAxleZ = halfLength - 1.6f;  // a door far back: usual overhang
  // The wheelbase is half the body length but at least 3 m. In the 11 m example the rear axle
  // lands at 2.65 - 5.5 = -2.85.
  w.rearAxleZ = w.frontAxleZ - std::max(3.f, layout.size.z * 0.5f);
  // Leaves at least 1.2 m of body behind the rear axle, at the price of a shorter wheelbase.
  if (w.rearAxleZ < -halfLength + 1.2f) w.rearAxleZ = -halfLength + 1.2f;
  return w;
}

// Hands the vehicle simulation the same numbers the drawn wheels are placed by. Wheels computed
// from another layout would make the bus roll on points where no wheel is seen.
void applyWheels(eng::VehicleSettings& settings, const BusWheels& wheels) {
  settings.wheelRadius = wheels.radius;
  settings.halfTrack = wheels.halfTrack;
  settings.frontAxleZ = wheels.frontAxleZ;
  settings.rearAxleZ = wheels.rearAxleZ;
}

namespace {

// The key rounds both sizes to centimetres, so sizes that agree to two decimals go by one key. The
// mesh is centred on its axle, which lets the object spin about its own x axis.
eng::MeshPtr wheelMesh(ModelKit& kit, float radius, float width) {
  char key[48];
  std::snprintf(key, sizeof key, "wheel/%.2f/%.2f", radius, width);
  return kit.mesh(key, [&] {
    MeshBuilder m("wheel");
    m.cylinderX({0, 0, 0}, radius, width, 12, kit.paint(kTyre), kit.paint(kTyre));
    // A narrower prism of 8 sides through the tyre. Being 0.02 m wider, it shows 0.01 m proud on
    // each side instead of sharing a plane with the tyre's caps.
    m.cylinderX({0, 0, 0}, radius * 0.55f, width + 0.02f, 8, kit.paint(kHub), kit.paint(kHub));
    return m.finish();
  });
}

// The wheel is an object of its own, not part of the body mesh, so that it can turn by itself.
eng::SceneObject& addWheel(eng::Scene& scene, ModelKit& kit, eng::SceneObject& parent, std::string name, vec3 at,
                           float radius, float width) {
  eng::SceneObject& w = child(scene, std::move(name), parent, at);
  w.addComponent<eng::MeshRenderer>(wheelMesh(kit, radius, width), kit.paintMaterial());
  return w;
}

// A seat facing +Z whose point is on the floor under the sitter; the cushion is raised on a
// plinth, as the rear seats of a low-floor bus are, so a figure with its legs forward sits on it.
void paintSeat(MeshBuilder& m, ModelKit& kit, vec3 p, const Color& colour) {
  const vec2 seat = kit.paint(colour), frame = kit.paint(kMetal);
  m.box(p + vec3(0, 0.36f, 0.05f), {0.42f, 0.72f, 0.3f}, frame);                // plinth
  // The parts meet by their numbers: the plinth ends at 0.72 m, the cushion spans 0.72 to 0.82,
  // and the back starts at 0.81, so no gap shows between them. A change to one height has to be
  // carried through the others.
  m.box(p + vec3(0, 0.77f, 0.08f), {0.46f, 0.1f, 0.46f}, seat);                  // cushion
  m.box(p + vec3(0, 1.12f, -0.17f), {0.46f, 0.62f, 0.08f}, seat);                // back
}

// Body and glass are drawn in the bus frame, the two door meshes in the leaf's own frame with the
// hinge at the origin. Glass is kept apart because it takes another material.
struct BusParts {
  eng::MeshPtr body, glass, doorLeaf, doorGlass;
};

// Paints the whole bus in a frame whose origin is on the ground under the middle of the body, with
// the front towards +Z and the door on the +X side. The door leaf comes last, from builders of its
// own.
BusParts busMeshes(ModelKit& kit, const BusLayout& layout, const BusWheels& wheels, const BusLivery& livery) {
  const float W = layout.size.x, H = layout.size.y, L = layout.size.z;
  const float hw = W * 0.5f, hl = L * 0.5f;
  const float c = kBusClearance;
  // Seat points lie on the floor, so the first seat gives the floor's height for the whole slab; a
  // layout without seats falls back to 0.6 m.
  const float floorY = layout.seats.empty() ? 0.6f : layout.seats.front().y;
  // These heights hang down from the roof. For H = 3 the windows end at 2.45, the roof starts at
  // 2.88 and the door opening ends at 2.4, while the sills and arches are measured up from the
  // ground.
  const float windowTop = H - 0.55f;
  const float roofBase = H - 0.12f;
  const float doorTop = windowTop - 0.05f;
  // Clearance round the wheel: with radius 0.5 the arch reaches 0.64 m to each side of the axle
  // and 1.12 m up, which leaves 0.12 m above the tyre.
  const float archHalf = wheels.radius + 0.14f, archTop = 2.f * wheels.radius + 0.12f;
  const float doorFront = layout.door.z + kDoorWidth * 0.5f, doorRear = layout.door.z - kDoorWidth * 0.5f;

  const vec2 body = kit.paint(livery.body), stripe = kit.paint(livery.stripe), roof = kit.paint(livery.roof);
  const vec2 inside = kit.paint(kInterior), black = kit.paint(kBlack), frame = kit.paint(kFrame);
  const vec2 chassis = kit.paint(kChassis);

  // Two builders run side by side, since a mesh is drawn with one material and the panes need the
  // glass one.
  MeshBuilder m("bus_body"), g("bus_glass");
  // Floor slab: the walking surface on top, dark underneath and at the edges.
  m.box({0, (c + floorY) * 0.5f, 0}, {W - 2 * kSkin, floorY - c, L - 2 * kSkin},
        {chassis, chassis, kit.paint(kFloor), chassis, chassis, chassis});

  // Sides: panels round the wheel arches and the door, pillars between the windows.
  for (const float s : {-1.f, 1.f}) {
    // The door is on the +X side; the other side gets neither the door hole nor the lintel.
    const bool doorSide = s > 0.f;
    const float x = s * (hw - kSkin * 0.5f);
    // The cabin side of the +X wall is its -X face, and the other way round for the opposite wall.
    // That is why the interior paint sits in slot 1 for one side and slot 0 for the other.
    const std::array<vec2, 6> outerInner =
        doorSide ? std::array<vec2, 6>{body, inside, body, body, body, body} : std::array<vec2, 6>{inside, body, body, body, body, body};
    const std::array<vec2, 6> stripeInner =
        doorSide ? std::array<vec2, 6>{stripe, inside, stripe, stripe, stripe, stripe}
                 : std::array<vec2, 6>{inside, stripe, stripe, stripe, stripe, stripe};
    // Openings are kept as z intervals and cut from the full length by `remaining`, so their order
    // here doesn't matter.
    std::vector<vec2> lowHoles = {{wheels.frontAxleZ - archHalf, wheels.frontAxleZ + archHalf},
                                  {wheels.rearAxleZ - archHalf, wheels.rearAxleZ + archHalf}};
    std::vector<vec2> doorHole;
    if (doorSide) {
      // The door cuts the low panels as well as the stripe and the strip above the windows, so it
      // goes into both lists.
      lowHoles.push_back({doorRear, doorFront});
      doorHole.push_back({doorRear, doorFront});
    }
    // Low panels, from the underside to the top of the arches. On the 11 m example the door side
    // keeps -5.5 to -3.49, -2.21 to 2.01, 3.29 to 3.6 and 4.8 to 5.5; the gaps are the two arches
    // and the door.
    for (const vec2 seg : remaining(-hl, hl, lowHoles)) {
      m.box({x, (c + archTop) * 0.5f, (seg.x + seg.y) * 0.5f}, {kSkin, archTop - c, seg.y - seg.x}, outerInner);
    }
    // Without a door the list is empty and `remaining` returns the whole side as one piece.
    for (const vec2 seg : remaining(-hl, hl, doorHole)) {
      m.box({x, (archTop + kSill) * 0.5f, (seg.x + seg.y) * 0.5f}, {kSkin, kSill - archTop, seg.y - seg.x}, stripeInner);
      m.box({x, (windowTop + roofBase) * 0.5f, (seg.x + seg.y) * 0.5f}, {kSkin, roofBase - windowTop, seg.y - seg.x},
            outerInner);
    }
    if (doorSide) {  // lintel over the door
      m.box({x, (doorTop + windowTop) * 0.5f, layout.door.z}, {kSkin, windowTop - doorTop, kDoorWidth}, outerInner);
    }
    // Arch liners close the body round each wheel.
    for (const float axle : {wheels.frontAxleZ, wheels.rearAxleZ}) {
      // buildBus makes the tyres 0.32 m wide with a hub 0.01 m proud, so the wheel's inner side is
      // 0.17 m from its centre. The liner's near face is at 0.20 m, which leaves 0.03 m for the
      // wheel to turn in.
      const float inner = wheels.halfTrack - 0.22f;
      m.box({s * inner, (c + archTop) * 0.5f, axle}, {0.04f, archTop - c, archHalf * 2.f}, black);
      // The arch's roof, from the liner out to the body side, hides the cabin above the wheel.
      m.box({s * (inner + hw) * 0.5f, archTop - 0.03f, axle}, {hw - inner, 0.04f, archHalf * 2.f}, black);
    }
    // Window band: dark pillars with glass between them.
    const float zA = -hl + 0.3f, zB = hl - 0.25f;
    // Aims at panes about 1.45 m long, but never fewer than three. For the 11 m bus the band is
    // 10.45 m, which rounds to 7 panes of 1.49 m.
    const int panes = std::max(3, static_cast<int>(std::lround((zB - zA) / 1.45f)));
    std::vector<float> pillars;
    // Counts to `panes` inclusive, because n panes need n + 1 pillars.
    for (int k = 0; k <= panes; ++k) pillars.push_back(zA + (zB - zA) * static_cast<float>(k) / static_cast<float>(panes));
    if (doorSide) {
      // Evenly spaced pillars would stand in the doorway. Those in it or within 0.15 m of it are
      // dropped, and two jambs 0.05 m outside its edges take their place.
      std::erase_if(pillars, [&](float z) { return z > doorRear - 0.15f && z < doorFront + 0.15f; });
      pillars.push_back(doorRear - 0.05f);
      pillars.push_back(doorFront + 0.05f);
      // The glass loop joins each pillar to the next in the list, so the jambs appended at the end
      // must be sorted into place.
      std::sort(pillars.begin(), pillars.end());
    }
    for (const float z : pillars) {
      // Pillars are 0.01 m thicker than the wall, so they stand 5 mm proud on both faces and don't
      // flicker where they overlap the end posts.
      m.box({x, (kSill + windowTop) * 0.5f, z}, {kSkin + 0.01f, windowTop - kSill, 0.12f}, frame);
    }
    // End posts of the band, so the glass meets the front and rear faces.
    m.box({x, (kSill + windowTop) * 0.5f, (-hl + zA) * 0.5f}, {kSkin, windowTop - kSill, zA + hl}, frame);
    m.box({x, (kSill + windowTop) * 0.5f, (zB + hl) * 0.5f}, {kSkin, windowTop - kSill, hl - zB}, frame);
    for (std::size_t k = 0; k + 1 < pillars.size(); ++k) {
      const float z0 = pillars[k], z1 = pillars[k + 1];
      // The two jambs are neighbours in the list, but the space between them is the doorway, whose
      // glass belongs to the moving leaf. The 0.1 m margin takes in the 0.05 m by which the jambs
      // stand outside the opening.
      if (doorSide && z0 >= doorRear - 0.1f && z1 <= doorFront + 0.1f) continue;
      const float gx = s * (hw - kSkin * 0.5f);
      // Glass isn't painted from the palette, so all corners share one fixed uv. The panes are
      // double because they are seen from the cabin as well as from the street.
      g.doubleQuad({gx, kSill, z0}, {gx, kSill, z1}, {gx, windowTop, z1}, {gx, windowTop, z0}, {0.5f, 0.5f});
    }
    // Mirror on an arm at the front corner.
    m.box({s * (hw + 0.18f), windowTop - 0.35f, hl - 0.15f}, {0.32f, 0.05f, 0.05f}, frame);
    // The mirrors reach 0.35 m beyond the body side, outside layout.size and outside the bodySize
    // that buildBus reports.
    m.box({s * (hw + 0.32f), windowTop - 0.55f, hl - 0.15f}, {0.06f, 0.42f, 0.2f}, frame);
  }

  // Front: panel under the windscreen, bumper, lights, the destination display above.
  const float screenBottom = 1.05f, screenTop = windowTop + 0.2f;
  // Slot 5 is the -Z face, the one the driver sees, so it takes the interior paint.
  m.box({0, (c + screenBottom) * 0.5f, hl - kSkin * 0.5f}, {W, screenBottom - c, kSkin},
        {body, body, body, body, body, inside});
  m.box({0, c + 0.15f, hl + 0.03f}, {W - 0.1f, 0.3f, 0.08f}, chassis);
  for (const float s : {-1.f, 1.f}) {
    // Lamps are thin boxes whose front stands 0.03 m ahead of the panel, which keeps them clear of
    // its plane.
    m.box({s * (hw - 0.35f), 0.72f, hl + 0.01f}, {0.38f, 0.16f, 0.04f}, kit.paint(kHeadlight));
    m.box({s * (hw - 0.1f), 0.72f, hl + 0.01f}, {0.1f, 0.16f, 0.04f}, kit.paint(kIndicator));
    m.box({s * (hw - 0.05f), (screenBottom + screenTop) * 0.5f, hl - kSkin * 0.5f}, {0.1f, screenTop - screenBottom, kSkin},
          frame);
  }
  m.box({0, (screenTop + roofBase) * 0.5f, hl - kSkin * 0.5f}, {W, roofBase - screenTop, kSkin}, black);
  // Only the front face is painted. It lies 7 mm ahead of the black strip behind it, enough to
  // keep the two from flickering.
  m.box({0, (screenTop + roofBase) * 0.5f, hl + 0.002f}, {W * 0.7f, (roofBase - screenTop) * 0.5f, 0.01f},
        kit.paint(kDestination), kFaceFront);
  g.doubleQuad({-hw + 0.1f, screenBottom, hl - kSkin * 0.5f}, {hw - 0.1f, screenBottom, hl - kSkin * 0.5f},
               {hw - 0.1f, screenTop, hl - kSkin * 0.5f}, {-hw + 0.1f, screenTop, hl - kSkin * 0.5f}, {0.5f, 0.5f});

  // Rear: panel, window, lights, bumper.
  const float rearWindowBottom = 1.45f;
  // At the rear the cabin side is the +Z face, slot 4, so the interior paint moves there.
  m.box({0, (c + rearWindowBottom) * 0.5f, -hl + kSkin * 0.5f}, {W, rearWindowBottom - c, kSkin},
        {body, body, body, body, inside, body});
  m.box({0, (windowTop + roofBase) * 0.5f, -hl + kSkin * 0.5f}, {W, roofBase - windowTop, kSkin},
        {body, body, body, body, inside, body});
  for (const float s : {-1.f, 1.f}) {
    // Posts 0.3 m wide fill the body's corners beside the window; the rear pane starts exactly
    // where they end, at hw - 0.3.
    m.box({s * (hw - 0.15f), (rearWindowBottom + windowTop) * 0.5f, -hl + kSkin * 0.5f},
          {0.3f, windowTop - rearWindowBottom, kSkin}, body);
    m.box({s * (hw - 0.18f), 0.85f, -hl - 0.01f}, {0.2f, 0.45f, 0.04f}, kit.paint(kTailLight));
  }
  m.box({0, c + 0.15f, -hl - 0.03f}, {W - 0.1f, 0.3f, 0.08f}, chassis);
  g.doubleQuad({-hw + 0.3f, rearWindowBottom, -hl + kSkin * 0.5f}, {hw - 0.3f, rearWindowBottom, -hl + kSkin * 0.5f},
               {hw - 0.3f, windowTop, -hl + kSkin * 0.5f}, {-hw + 0.3f, windowTop, -hl + kSkin * 0.5f}, {0.5f, 0.5f});

  // Roof with its ceiling inside, and the air-conditioning pod.
  m.box({0, (roofBase + H) * 0.5f, 0}, {W, H - roofBase, L}, {roof, roof, roof, inside, roof, roof});
  // The pod stands on top of the roof and rises 0.28 m above layout.size.y. Its length is a
  // quarter of the bus, capped at 2.8 m: 2.75 m for an 11 m bus.
  m.box({0, H + 0.14f, -hl * 0.4f}, {W * 0.62f, 0.28f, std::min(2.8f, L * 0.25f)}, kit.paint(kHub));

  // Cabin: seats, the driver's seat, dashboard, wheel and grab poles.
  for (const vec3& s : layout.seats) paintSeat(m, kit, s, kSeat);
  // The driver's seat uses the same shape as the others, so the seated figure fits it in the same
  // way.
  paintSeat(m, kit, layout.driverSeat, kChassis);
  m.box({0, floorY + 0.5f, hl - 0.45f}, {W - 0.2f, 1.0f, 0.5f}, chassis);
  m.box({layout.driverSeat.x, floorY + 1.1f, layout.driverSeat.z + 0.55f}, {0.45f, 0.45f, 0.05f}, black);
  const vec2 pole = kit.paint(kPole);
  // Each seat on the +X side gets a floor-to-ceiling pole 0.45 m ahead of it at x = 0.33; seats at
  // x = 0 or less add none.
  for (const vec3& s : layout.seats) {
    if (s.x > 0.f) m.box({0.33f, (floorY + roofBase) * 0.5f, s.z + 0.45f}, {0.04f, roofBase - floorY, 0.04f}, pole);
  }
  m.box({hw - 0.35f, (floorY + roofBase) * 0.5f, doorRear - 0.1f}, {0.04f, roofBase - floorY, 0.04f}, pole);

  BusParts parts;
  parts.body = m.finish();
  parts.glass = g.finish();

  // The door leaf: hinged at its front edge, the leaf reaching back from the hinge.
  MeshBuilder d("bus_door"), dg("bus_door_glass");
  // The leaf is drawn from its hinge: y = 0 is the body's underside and the leaf runs back along
  // -Z. Turning the door object about y then swings the leaf round its front edge. With H = 3 it
  // is 2.4 - 0.3 = 2.1 m high.
  const float leafHeight = doorTop - c;
  const float t = 0.05f;
  d.box({0, 0.06f, -kDoorWidth * 0.5f}, {t, 0.12f, kDoorWidth}, frame);                          // bottom rail
  d.box({0, leafHeight - 0.05f, -kDoorWidth * 0.5f}, {t, 0.1f, kDoorWidth}, frame);              // top rail
  d.box({0, leafHeight * 0.5f, -0.04f}, {t, leafHeight, 0.08f}, frame);                          // hinge stile
  d.box({0, leafHeight * 0.5f, -kDoorWidth + 0.04f}, {t, leafHeight, 0.08f}, frame);             // closing stile
  d.box({0, leafHeight * 0.45f, -kDoorWidth * 0.5f}, {t, 0.06f, kDoorWidth}, frame);              // mid rail
  // Lies on the +X face of the leaf, the one that looks outwards while the door is shut.
  d.box({0.03f, leafHeight * 0.45f, -kDoorWidth * 0.5f}, {0.01f, 0.1f, kDoorWidth * 0.9f}, stripe);
  // The pane fills the space inside the stiles and rails: 0.08 m in from each side, 0.12 m from
  // the bottom and 0.1 m from the top.
  dg.doubleQuad({0, 0.12f, -0.08f}, {0, 0.12f, -kDoorWidth + 0.08f}, {0, leafHeight - 0.1f, -kDoorWidth + 0.08f},
                {0, leafHeight - 0.1f, -0.08f}, {0.5f, 0.5f});
  parts.doorLeaf = d.finish();
  parts.doorGlass = dg.finish();
  return parts;
}

}  // namespace

// Puts together the object tree of one bus and returns pointers to the parts the game moves or
// looks up. Body and glass hang still under the root; the door, the wheels and the seated driver
// are objects of their own.
BusModel buildBus(eng::Scene& scene, const BusSpec& busSpec, int index, eng::SceneObject* parent,
                  const BusModelOptions& options) {
  ModelKit& kit = modelKit(scene.engine());
  const BusLayout& layout = busSpec.layout;
  const BusLivery livery = busLivery(index);
  BusModel bus;
  // The wheel places come first, because the mesh lambda below cuts the arches from them.
  bus.wheelPlaces = busWheels(layout);
  bus.floorHeight = kBusClearance;
  // The body box leaves out the gap under the bus. With H = 3 it is 2.7 m high and centred at 0.3
  // + 1.35 = 1.65 m.
  bus.bodySize = {layout.size.x, layout.size.y - kBusClearance, layout.size.z};
  bus.bodyCenter = {0, kBusClearance + bus.bodySize.y * 0.5f, 0};

  char key[160];
  // The index goes into the key as given, not wrapped, so 1 and 7 paint the same livery under two
  // keys.
  std::snprintf(key, sizeof key, "bus/%s/%d/%.2f/%.2f/%.2f/%.2f", busSpec.name.c_str(), index, layout.size.x, layout.size.y,
                layout.size.z, layout.door.z);
  // The set is a plain list, so its order is a contract: body, glass, door leaf, door glass, read
  // back by position just below.
  const auto& meshes = kit.meshSet(key, [&] {
    const BusParts p = busMeshes(kit, layout, bus.wheelPlaces, livery);
    return std::vector<eng::MeshPtr>{p.body, p.glass, p.doorLeaf, p.doorGlass};
  });
  const BusParts parts{meshes[0], meshes[1], meshes[2], meshes[3]};

  eng::SceneObject& root = scene.createObject(busSpec.name, parent);
  bus.root = &root;
  addMeshObject(scene, "Body", parts.body, kit.paintMaterial(), &root);
  addMeshObject(scene, "Glass", parts.glass, kit.glassMaterial(), &root);

  const float hw = layout.size.x * 0.5f;
  // Stands at the hinge: the door's front edge, level with the underside and in the middle of the
  // side panel's thickness. This has to match the frame in which busMeshes draws the leaf.
  eng::SceneObject& door = child(scene, "Door", root, {hw - kSkin * 0.5f, kBusClearance, layout.door.z + kDoorWidth * 0.5f});
  door.addComponent<eng::MeshRenderer>(parts.doorLeaf, kit.paintMaterial());
  // A child of the door, so the pane swings along with the leaf.
  addMeshObject(scene, "DoorGlass", parts.doorGlass, kit.glassMaterial(), &door);
  bus.door = &door;

  const BusWheels& w = bus.wheelPlaces;
  const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // The order must match wheelNames: front before rear, left (-X) before right. Centres sit one
  // radius up, so the tyres touch y = 0.
  const vec3 wheelAt[4] = {{-w.halfTrack, w.radius, w.frontAxleZ},
                           {w.halfTrack, w.radius, w.frontAxleZ},
                           {-w.halfTrack, w.radius, w.rearAxleZ},
                           {w.halfTrack, w.radius, w.rearAxleZ}};
  for (int i = 0; i < 4; ++i) bus.wheels[i] = &addWheel(scene, kit, root, wheelNames[i], wheelAt[i], w.radius, 0.32f);

  // The group object sits at the root's origin, so its children can take layout positions as they
  // are. The seat objects only mark places; the seats themselves are painted into the body mesh.
  eng::SceneObject& seats = child(scene, "Seats", root, vec3(0.f));
  for (std::size_t i = 0; i < layout.seats.size(); ++i) {
    bus.seats.push_back(&child(scene, "Seat" + std::to_string(i), seats, layout.seats[i]));
  }
  eng::SceneObject& walk = child(scene, "WayPoints", root, vec3(0.f));
  for (std::size_t i = 0; i < layout.wayPoints.size(); ++i) {
    eng::SceneObject& p = child(scene, "WayPoint" + std::to_string(i), walk, layout.wayPoints[i]);
    p.setTag(kWayPointTag);
    if (options.volumes) {
      // The box's centre is raised by half its height, so it stands on the way point instead of
      // being sunk halfway into the floor.
      p.addComponent<eng::BoxCollider>(layout.wayPointSize, vec3(0, layout.wayPointSize.y * 0.5f, 0), true);
    }
    bus.wayPoints.push_back(&p);
  }

  eng::SceneObject& driverPoint = child(scene, "DriverPoint", root, layout.driverPoint);
  driverPoint.setTag(kDriverPointTag);
  if (options.volumes) {
    driverPoint.addComponent<eng::BoxCollider>(layout.driverPointSize, vec3(0, layout.driverPointSize.y * 0.5f, 0), true);
  }
  bus.driverPoint = &driverPoint;
  if (options.seatedDriver) {
    FigureModel driver = buildFigure(scene, driverStyle(), "SeatedDriver", &driverPoint);
    // The figure is a child of the driver point, so that point's position is subtracted; the two
    // add up to driverSeat in bus coordinates.
    driver.root->transform().setLocalPosition(layout.driverSeat - layout.driverPoint);
    poseSeated(driver);
    // Starts hidden. The caller shows it through bus.seatedDriver, which keeps its initial value
    // when the option is off.
    driver.root->setActive(false);
    bus.seatedDriver = driver.root;
  }
  return bus;
}

// --- traffic -------------------------------------------------------------------------------

TrafficKind trafficKind(std::string_view name) {
  if (name == "taxi") return TrafficKind::Taxi;
  if (name == "van") return TrafficKind::Van;
  if (name == "truck") return TrafficKind::Truck;
  // Names are compared exactly, so an empty, unknown or capitalised name ends up as a car.
  return TrafficKind::Car;
}

namespace {

// Sizes in metres, in the vehicle's own frame. The axles are z places, so the rear one is
// negative.
struct VehicleShape {
  float width, height, length;
  float wheelRadius, halfTrack, frontAxle, rearAxle;
};

// The initialisers follow the field order of VehicleShape: width, height, length, then the four
// wheel values. Cars and taxis break out of the switch and share the last line.
VehicleShape shapeOf(TrafficKind kind) {
  switch (kind) {
    case TrafficKind::Van: return {2.0f, 2.3f, 5.2f, 0.36f, 0.86f, 1.75f, -1.75f};
    case TrafficKind::Truck: return {2.4f, 3.3f, 8.0f, 0.5f, 1.02f, 2.75f, -2.45f};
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
  // Wraps any variant, negative ones too, into the list it is given: with three van colours -1
  // picks the last and 3 the first again.
  auto pick = [variant](const auto& list) {
    const int n = static_cast<int>(std::size(list));
    return list[((variant % n) + n) % n];
  };
  switch (kind) {
    // A taxi keeps its yellow whatever the variant.
    case TrafficKind::Taxi: return {0.98f, 0.78f, 0.08f, 1.f};
    case TrafficKind::Van: return pick(vans);
    case TrafficKind::Truck: return pick(trucks);
    case TrafficKind::Car: break;
  }
  return pick(cars);
}

// Paints one body in a frame on the ground under its middle. Truck and van return early; the rest
// of the function is the car, with a roof sign added for a taxi.
eng::MeshPtr trafficBody(ModelKit& kit, TrafficKind kind, const VehicleShape& v, const Color& paintColour) {
  const vec2 paint = kit.paint(paintColour), glass = kit.paint(kDarkGlass), dark = kit.paint(kChassis);
  const vec2 head = kit.paint(kHeadlight), tail = kit.paint(kTailLight);
  const float hw = v.width * 0.5f, hl = v.length * 0.5f;
  MeshBuilder m("traffic_body");
  // Height of the underside. buildTrafficVehicle repeats the 0.6 factor for its body box, so the
  // two have to change together.
  const float base = v.wheelRadius * 0.6f;
  if (kind == TrafficKind::Truck) {
    const float cabLength = 2.3f, cabZ = hl - cabLength * 0.5f;
    m.box({0, base + 0.2f, 0}, {v.width - 0.5f, 0.4f, v.length - 0.2f}, dark);  // chassis
    // The cab is stacked with small overlaps: with base at 0.3 this block spans 0.6 to 1.8 m, the
    // glazed one 1.7 to 2.6, and the roof lies on it from 2.6.
    m.box({0, (base + 1.5f) * 0.5f + 0.3f, cabZ}, {v.width - 0.1f, 1.5f - base, cabLength}, paint);
    m.box({0, 2.15f, cabZ + 0.1f}, {v.width - 0.1f, 0.9f, cabLength - 0.2f}, {glass, glass, paint, paint, glass, paint});
    m.box({0, 2.68f, cabZ}, {v.width - 0.1f, 0.16f, cabLength}, paint);
    // Leaves 0.3 m between box and cab: at 8 m the box is 5.4 m long and ends at z = 1.4, while
    // the cab starts at 1.7.
    const float boxLength = v.length - cabLength - 0.3f;
    m.box({0, 0.85f + (v.height - 0.85f) * 0.5f, -hl + boxLength * 0.5f}, {v.width, v.height - 0.85f, boxLength},
          kit.paint({0.9f, 0.9f, 0.88f, 1.f}));
    // The stripe is 0.02 m wider than the box, so it shows 0.01 m proud on each flank. At 0.9 of
    // the length its end faces stay inside the box.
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
    // The upper body stops 0.5 m short of the nose, which leaves a bonnet. On the 5.2 m van it
    // ends at z = 2.1, and the windscreen's face at 2.11 lies just in front of it.
    m.box({0, 1.15f + (v.height - 1.15f) * 0.5f, -0.25f}, {v.width, v.height - 1.15f, v.length - 0.5f}, paint);
    // Windscreen sloping over the bonnet, cab side windows.
    m.box({0, 1.15f + (v.height - 1.25f) * 0.5f, hl - 0.55f}, {v.width - 0.12f, v.height - 1.35f, 0.12f}, glass,
          kFaceFront);
    for (const float s : {-1.f, 1.f}) {
      // The side panes begin at the body's side and stand 0.01 m out from it.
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
  // One box serves as the glazed cabin: its four upright faces are painted as glass and its top as
  // the roof. The pillars added below break it into windows.
  m.box({0, waist + (v.height - waist) * 0.5f, -0.2f}, {v.width - 0.16f, v.height - waist, cabin},
        {glass, glass, paint, paint, glass, glass});
  for (const float s : {-1.f, 1.f}) {
    // Rear, front and middle pillar. They stand 5 mm outside the cabin's glass faces, so the paint
    // wins over the glass there.
    for (const float z : {-0.2f - cabin * 0.5f + 0.05f, -0.2f + cabin * 0.5f - 0.05f, -0.25f}) {
      m.box({s * (hw - 0.09f), waist + (v.height - waist) * 0.5f, z}, {0.03f, v.height - waist, 0.1f}, paint);
    }
    m.box({s * (hw - 0.3f), 0.68f, hl + 0.01f}, {0.34f, 0.12f, 0.04f}, head);
    m.box({s * (hw - 0.2f), 0.7f, -hl - 0.01f}, {0.3f, 0.12f, 0.04f}, tail);
  }
  m.box({0, base + 0.1f, hl + 0.03f}, {v.width, 0.16f, 0.08f}, dark);
  m.box({0, base + 0.1f, -hl - 0.03f}, {v.width, 0.16f, 0.08f}, dark);
  if (kind == TrafficKind::Taxi) {
    // The sign sits on top of the roof, above v.height, so the reported body box doesn't include
    // it.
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
  // Indexed by the number of the kind, so the order here must follow the TrafficKind enumerators.
  static const char* names[] = {"Car", "Taxi", "Van", "Truck"};
  const char* name = names[static_cast<int>(kind)];
  // The shape depends only on the kind, so name and colour are enough for a key. Car variants 0
  // and 8 pick the same colour and therefore the same key.
  const eng::MeshPtr body =
      kit.mesh(std::string("traffic/") + name + "/" + colourKey(paintColour), [&] { return trafficBody(kit, kind, v, paintColour); });

  TrafficModel out;
  eng::SceneObject& root = scene.createObject(name, parent);
  root.setTag(kTrafficTag);
  out.root = &root;
  addMeshObject(scene, "Body", body, kit.paintMaterial(), &root);
  const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // Same order as wheelNames and as on the bus: front left, front right, rear left, rear right.
  const vec3 at[4] = {{-v.halfTrack, v.wheelRadius, v.frontAxle},
                      {v.halfTrack, v.wheelRadius, v.frontAxle},
                      {-v.halfTrack, v.wheelRadius, v.rearAxle},
                      {v.halfTrack, v.wheelRadius, v.rearAxle}};
  const float tyreWidth = kind == TrafficKind::Truck ? 0.34f : 0.24f;
  for (int i = 0; i < 4; ++i) out.wheels[i] = &addWheel(scene, kit, root, wheelNames[i], at[i], v.wheelRadius, tyreWidth);

  // Looks out a few metres ahead of the bumper, lane wide, above the kerbs.
  constexpr float kLookAhead = 5.f, kBottom = 0.3f, kHeight = 2.f;
  // The box starts 0.3 m ahead of the bumper and is 5 m long. For the 4.3 m car its centre is at
  // 2.15 + 0.3 + 2.5 = 4.95, so it covers z from 2.45 to 7.45, and heights from 0.3 to 2.3 m.
  eng::SceneObject& trigger =
      child(scene, "FrontTrigger", root, {0, kBottom + kHeight * 0.5f, v.length * 0.5f + 0.3f + kLookAhead * 0.5f});
  // The width is capped at 2 m, so the 2.4 m truck looks out over less than its own width.
  trigger.addComponent<eng::BoxCollider>(vec3(std::min(v.width, 2.f), kHeight, kLookAhead), vec3(0.f), true);
  out.frontTrigger = &trigger;

  // The body box starts at the underside, not at the ground. For a car that is 0.198 m, which
  // leaves 1.252 m of height centred at 0.824.
  const float bottom = v.wheelRadius * 0.6f;
  out.bodySize = {v.width, v.height - bottom, v.length};
  out.bodyCenter = {0, bottom + out.bodySize.y * 0.5f, 0};
  return out;
}

// --- figures ---------------------------------------------------------------------------------

FigureStyle passengerStyle(int variant) {
  static const Color skins[] = {{0.96f, 0.8f, 0.66f, 1.f}, {0.87f, 0.66f, 0.5f, 1.f}, {0.7f, 0.5f, 0.36f, 1.f},
                                {0.5f, 0.34f, 0.24f, 1.f}, {0.36f, 0.24f, 0.17f, 1.f}};
  static const Color hairs[] = {{0.12f, 0.09f, 0.07f, 1.f}, {0.4f, 0.25f, 0.12f, 1.f}, {0.85f, 0.7f, 0.35f, 1.f},
                                {0.6f, 0.6f, 0.6f, 1.f},    {0.6f, 0.22f, 0.1f, 1.f}};
  // Ten shirts, and the choice below wraps the variant by a literal 10, so a change to this list's
  // length needs that number changed too.
  static const Color shirts[] = {{0.85f, 0.2f, 0.2f, 1.f},  {0.2f, 0.45f, 0.8f, 1.f},  {0.95f, 0.8f, 0.2f, 1.f},
                                 {0.25f, 0.65f, 0.35f, 1.f}, {0.95f, 0.95f, 0.95f, 1.f}, {0.6f, 0.3f, 0.7f, 1.f},
                                 {0.95f, 0.5f, 0.2f, 1.f},  {0.2f, 0.7f, 0.75f, 1.f},  {0.9f, 0.45f, 0.6f, 1.f},
                                 {0.3f, 0.3f, 0.35f, 1.f}};
  static const Color trousers[] = {{0.15f, 0.2f, 0.35f, 1.f}, {0.2f, 0.2f, 0.22f, 1.f}, {0.45f, 0.35f, 0.25f, 1.f},
                                   {0.3f, 0.4f, 0.6f, 1.f},   {0.55f, 0.55f, 0.5f, 1.f}, {0.35f, 0.15f, 0.15f, 1.f}};
  static const Color shoes[] = {{0.1f, 0.1f, 0.1f, 1.f}, {0.4f, 0.25f, 0.15f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}};
  // All choices but the shirt come from this one hash, so a variant always gives the same person.
  // The cast makes negative variants well defined.
  const auto h = scatterHash(static_cast<std::uint32_t>(variant) * 2654435761u + 12345u);
  // Each list reads the hash from a different shift, so that hair, trousers and shoes don't simply
  // follow the skin.
  auto pick = [h](const auto& list, int shift) {
    return list[(h >> shift) % std::size(list)];
  };
  FigureStyle s;
  s.skin = pick(skins, 0);
  s.hair = pick(hairs, 4);
  // Consecutive variants get different shirts, so a row of passengers never looks cloned.
  s.shirt = shirts[static_cast<std::size_t>(((variant % 10) + 10) % 10)];
  s.trousers = pick(trousers, 12);
  s.shoes = pick(shoes, 16);
  // Six heights in steps of 0.05 m, from 1.6 to 1.85; a remainder of 3 gives 1.75.
  s.height = 1.6f + 0.25f * static_cast<float>((h >> 20) % 6) / 5.f;
  return s;
}

// A fixed style without any variant, so every driver looks alike and gives the same mesh key.
FigureStyle driverStyle() {
  FigureStyle s;
  s.skin = {0.87f, 0.66f, 0.5f, 1.f};
  s.hair = {0.2f, 0.15f, 0.1f, 1.f};
  s.shirt = {0.62f, 0.78f, 0.92f, 1.f};
  s.trousers = {0.12f, 0.16f, 0.3f, 1.f};
  s.shoes = {0.08f, 0.08f, 0.08f, 1.f};
  s.cap = true;
  s.height = 1.78f;
  return s;
}

namespace {

// One leg and one arm are enough: both are symmetric about x, so the left and right limbs share
// them.
struct FigureMeshes {
  eng::MeshPtr body, leg, arm;
};

// Proportions of a figure of height h: hip and shoulder heights, limb lengths.
struct Proportions {
  float hip, shoulder, armLength, legLength;
};
// Leg length equals hip height, so a leg hanging from the hip ends exactly at y = 0. A figure of
// 1.78 m has its hips at 0.84 m and its shoulders at 1.42.
Proportions proportions(float h) { return {h * 0.47f, h * 0.8f, h * 0.4f, h * 0.47f}; }

// The body is drawn in the figure's frame with its feet level at y = 0. Each limb is drawn hanging
// down from its own origin, the joint, so that turning the limb object bends it at hip or
// shoulder.
FigureMeshes figureMeshes(ModelKit& kit, const FigureStyle& s) {
  const Proportions p = proportions(s.height);
  const vec2 skin = kit.paint(s.skin), hair = kit.paint(s.hair), shirt = kit.paint(s.shirt);
  const vec2 trousers = kit.paint(s.trousers), shoes = kit.paint(s.shoes), eyes = kit.paint(kBlack);
  FigureMeshes out;
  MeshBuilder b("figure_body");
  const float torso = p.shoulder - p.hip;
  b.box({0, p.hip + 0.06f, 0}, {0.36f, 0.14f, 0.22f}, trousers);
  // The stack closes without gaps: the hips end at hip + 0.13, where the shirt starts; the shirt
  // ends 0.03 m above the shoulder, over the foot of the neck, and the head begins where the neck
  // ends.
  b.box({0, p.hip + 0.13f + (torso - 0.1f) * 0.5f, 0}, {0.4f, torso - 0.1f, 0.24f}, shirt);
  b.box({0, p.shoulder + 0.04f, 0}, {0.1f, 0.08f, 0.1f}, skin);
  const float headSize = s.height * 0.13f;
  const float headY = p.shoulder + 0.08f + headSize * 0.5f;
  b.box({0, headY, 0.01f}, {headSize * 0.85f, headSize, headSize * 0.9f}, skin);
  b.box({0, headY + headSize * 0.45f, -0.01f}, {headSize * 0.9f, headSize * 0.2f, headSize * 0.95f}, hair);
  b.box({0, headY + headSize * 0.1f, -headSize * 0.42f}, {headSize * 0.9f, headSize * 0.6f, 0.04f}, hair);
  for (const float x : {-0.045f, 0.045f}) b.box({x, headY + 0.03f, headSize * 0.46f + 0.01f}, {0.03f, 0.03f, 0.02f}, eyes);
  if (s.cap) {
    const vec2 cap = kit.paint({0.1f, 0.14f, 0.28f, 1.f});
    b.box({0, headY + headSize * 0.55f, 0}, {headSize * 0.95f, headSize * 0.25f, headSize}, cap);
    // The cap's peak reuses the black cell fetched for the eyes.
    b.box({0, headY + headSize * 0.45f, headSize * 0.6f}, {headSize * 0.8f, 0.03f, headSize * 0.35f}, eyes);
  }
  out.body = b.finish();

  MeshBuilder leg("figure_leg");
  // The trousers stop 0.08 m above the sole and the shoe fills the rest. The shoe is set 0.04 m
  // forward so that the toes point to +Z.
  leg.box({0, -p.legLength * 0.5f + 0.04f, 0}, {0.15f, p.legLength - 0.08f, 0.17f}, trousers);
  leg.box({0, -p.legLength + 0.04f, 0.04f}, {0.15f, 0.08f, 0.26f}, shoes);
  out.leg = leg.finish();

  MeshBuilder arm("figure_arm");
  // The sleeve takes the upper 84 percent of the arm and the hand the remaining 16, meeting
  // without overlap.
  arm.box({0, -p.armLength * 0.42f, 0}, {0.1f, p.armLength * 0.84f, 0.11f}, shirt);
  arm.box({0, -p.armLength * 0.92f, 0}, {0.09f, p.armLength * 0.16f, 0.1f}, skin);
  out.arm = arm.finish();
  return out;
}

}  // namespace

FigureModel buildFigure(eng::Scene& scene, const FigureStyle& style, std::string name, eng::SceneObject* parent) {
  ModelKit& kit = modelKit(scene.engine());
  char key[128];
  // Everything that shapes or colours the mesh is in the key: five colours, cap and height. Two
  // passengers with equal styles thus ask for the same set.
  std::snprintf(key, sizeof key, "figure/%s%s%s%s%s/%d/%.2f", colourKey(style.skin).c_str(), colourKey(style.hair).c_str(),
                colourKey(style.shirt).c_str(), colourKey(style.trousers).c_str(), colourKey(style.shoes).c_str(),
                style.cap ? 1 : 0, style.height);
  // The list's order, body, leg, arm, is read back by position below.
  const auto& set = kit.meshSet(key, [&] {
    const FigureMeshes m = figureMeshes(kit, style);
    return std::vector<eng::MeshPtr>{m.body, m.leg, m.arm};
  });
  const FigureMeshes meshes{set[0], set[1], set[2]};

  const Proportions p = proportions(style.height);
  FigureModel f;
  eng::SceneObject& root = scene.createObject(std::move(name), parent);
  f.root = &root;
  addMeshObject(scene, "Body", meshes.body, kit.paintMaterial(), &root);
  const char* names[4] = {"LegL", "LegR", "ArmL", "ArmR"};
  // Joint positions in the order of the names: legs first, then arms. poseSeated and the mesh
  // choice in the loop both count on this order.
  const vec3 at[4] = {{-0.1f, p.hip, 0}, {0.1f, p.hip, 0}, {-0.26f, p.shoulder - 0.04f, 0}, {0.26f, p.shoulder - 0.04f, 0}};
  for (int i = 0; i < 4; ++i) {
    eng::SceneObject& limb = child(scene, names[i], root, at[i]);
    limb.addComponent<eng::MeshRenderer>(i < 2 ? meshes.leg : meshes.arm, kit.paintMaterial());
    f.limbs[static_cast<std::size_t>(i)] = &limb;
  }
  // The box fits a standing figure and doesn't change when the figure is posed.
  f.colliderSize = {0.5f, style.height, 0.36f};
  f.colliderCenter = {0, style.height * 0.5f, 0};
  return f;
}

// Angles are absolute, so calling it again doesn't add up. A turn of -90 degrees about x swings a
// hanging leg forward to +Z. The root stays put: the hips of the 1.78 m driver are at 0.84 m, just
// above the 0.82 m cushion painted by paintSeat.
void poseSeated(const FigureModel& figure, float armsForwardDeg) {
  const float angles[4] = {-90.f, -90.f, -armsForwardDeg, -armsForwardDeg};
  for (int i = 0; i < 4; ++i) {
    // Limb slots that hold no object are skipped.
    if (eng::SceneObject* limb = figure.limbs[static_cast<std::size_t>(i)]) limb->transform().setLocalEulerAngles({angles[i], 0, 0});
  }
}

// --- street --------------------------------------------------------------------------------

void addParkingBox(eng::Scene& scene, eng::SceneObject& marker, glm::vec3 size) {
  ModelKit& kit = modelKit(scene.engine());
  const eng::MaterialPtr fill = kit.material("model_parking", [] {
    auto m = std::make_shared<eng::Material>("model_parking", eng::ShaderKind::Transparent);
    m->setColor({0.15f, 0.95f, 0.25f, 0.38f});
    return m;
  });
  char key[64];
  std::snprintf(key, sizeof key, "parking/%.2f/%.2f/%.2f", size.x, size.y, size.z);
  // Fill and rim depend on the same three sizes, so they share this stem and differ in the suffix.
  const std::string base = key;
  const eng::MeshPtr box = kit.mesh(base + "/fill", [&] {
    MeshBuilder m("parking_fill");
    // The box is centred on the marker, so the marker's origin is the middle of the volume. The
    // bottom is left out, and the uv is a mere filler because the fill has its own one-colour
    // material.
    m.box({0, 0, 0}, size, {0.5f, 0.5f}, kAllFaces & ~kFaceBottom);
    return m.finish();
  });
  const eng::MeshPtr rim = kit.mesh(base + "/rim", [&] {
    MeshBuilder m("parking_rim");
    const vec2 green = kit.paint(kParkingRim);
    // The rim lies 5 mm above the box's top face, clear of its plane; its strips are 0.15 m wide.
    const float y = size.y * 0.5f + 0.005f, w = 0.15f;
    // flatRect takes half sizes, so both the strip's width and the box's length are halved. The
    // centre is moved in by half a strip, which puts the outer edge on the box's edge.
    m.flatRect({size.x * 0.5f - w * 0.5f, 0}, {w * 0.5f, size.z * 0.5f}, 0, y, green);
    m.flatRect({-size.x * 0.5f + w * 0.5f, 0}, {w * 0.5f, size.z * 0.5f}, 0, y, green);
    m.flatRect({0, size.z * 0.5f - w * 0.5f}, {size.x * 0.5f, w * 0.5f}, 0, y, green);
    m.flatRect({0, -size.z * 0.5f + w * 0.5f}, {size.x * 0.5f, w * 0.5f}, 0, y, green);
    return m.finish();
  });
  // The fill is drawn by the marker itself, while rim and outline become children and follow it.
  marker.addComponent<eng::MeshRenderer>(box, fill);
  addMeshObject(scene, "Rim", rim, kit.glowMaterial(), &marker);
  // The same rim once more, drawn over everything: the box stays in sight with the bus over it.
  const eng::MaterialPtr outline = kit.material("model_parking_outline", [] {
    auto m = std::make_shared<eng::Material>("model_parking_outline", eng::ShaderKind::Overlay);
    m->setColor({0.2f, 1.f, 0.3f, 0.7f});
    return m;
  });
  addMeshObject(scene, "Outline", rim, outline, &marker);
}

void paintShelter(MeshBuilder& m, ModelKit& kit, const glm::mat4& frame, float setBack) {
  // Frame coordinates: the sign post stands at the origin, x grows away from the road and z runs
  // along it.
  m.setFrame(frame);
  const vec2 metal = kit.paint(kMetal), roof = kit.paint({0.85f, 0.87f, 0.9f, 1.f}), wood = kit.paint(kWood);
  const vec2 pane = kit.paint({0.62f, 0.76f, 0.84f, 1.f});
  // Sign post on the kerb: pole and a plate facing along the road.
  m.box({0, 1.3f, 0}, {0.08f, 2.6f, 0.08f}, metal);
  m.box({0, 2.45f, 0}, {0.55f, 0.55f, 0.05f}, kit.paint(kStopBlue));
  // Each inner plate is thicker than the blue one, so it shows on both sides of the sign: the
  // yellow one stands 0.01 m proud per face.
  m.box({0, 2.45f, 0}, {0.3f, 0.3f, 0.07f}, kit.paint(kStopYellow));
  m.box({0, 2.05f, 0}, {0.45f, 0.18f, 0.06f}, kit.paint(kSnowWhite));
  // The shelter a step back from the kerb, its open side to the road.
  const float x0 = setBack, depth = 1.5f, length = 4.f, height = 2.5f;
  const float z0 = 0.5f, z1 = z0 + length;
  // Four corner posts; the walls below are hung at the back and the two ends, leaving the side at
  // x0 open.
  for (const float x : {x0, x0 + depth}) {
    for (const float z : {z0, z1}) m.box({x, height * 0.5f, z}, {0.08f, height, 0.08f}, metal);
  }
  // The roof overhangs by 0.35 m on the road side and 0.15 m at the back, because its centre is
  // shifted 0.1 m towards the road.
  m.box({x0 + depth * 0.5f - 0.1f, height + 0.05f, (z0 + z1) * 0.5f}, {depth + 0.5f, 0.1f, length + 0.3f}, roof);
  // The panes are painted with a palette cell like the rest, so the shelter stays in one mesh with
  // one material.
  m.box({x0 + depth, height * 0.55f, (z0 + z1) * 0.5f}, {0.03f, height * 0.75f, length - 0.1f}, pane);
  m.box({x0 + depth * 0.5f, height * 0.55f, z0}, {depth - 0.1f, height * 0.75f, 0.03f}, pane);
  m.box({x0 + depth * 0.5f, height * 0.5f, z1}, {depth - 0.1f, height * 0.85f, 0.06f}, kit.paint({0.95f, 0.55f, 0.2f, 1.f}));
  m.box({x0 + depth - 0.35f, 0.45f, (z0 + z1) * 0.5f}, {0.4f, 0.06f, length * 0.7f}, wood);
  m.box({x0 + depth - 0.35f, 0.22f, z0 + length * 0.25f}, {0.06f, 0.44f, 0.06f}, metal);
  m.box({x0 + depth - 0.35f, 0.22f, z1 - length * 0.25f}, {0.06f, 0.44f, 0.06f}, metal);
  // The builder is shared with whatever is painted next; a frame left behind would move parts that
  // expect to start at the identity.
  m.setFrame(glm::mat4(1.f));
}

// Trees come by the thousand: a four-sided trunk mostly hidden by the crown, broadleaf crowns
// of two faceted balls, pines of three five-sided tiers.
void paintTree(MeshBuilder& m, ModelKit& kit, const glm::mat4& frame, std::string_view kind, float height, unsigned seed,
               bool far) {
  constexpr int kTrunkSides = 4, kTierSides = 5;
  // Turn and shade both come from the seed, not from the level of detail, so the far version of a
  // tree matches its near one.
  const auto h = scatterHash(seed * 747796405u + 2891336453u);
  const float turn = static_cast<float>(h % 360u);
  // The turn is applied inside the given frame, so the tree spins round its own trunk and doesn't
  // move.
  m.setFrame(frame * MeshBuilder::placement(vec3(0.f), turn));
  const vec2 bark = kit.paint(kBark);
  if (kind == "broadleaf") {
    static const Color leaves[] = {{0.3f, 0.55f, 0.2f, 1.f}, {0.38f, 0.6f, 0.22f, 1.f}, {0.26f, 0.48f, 0.2f, 1.f}};
    const vec2 leaf = kit.paint(leaves[(h >> 9) % 3]);
    // The trunk has no caps because its open top ends inside the crown: at 10 m height it reaches
    // 5 m, while the lower ball starts at 3.86.
    m.cylinder({0, 0, 0}, height * 0.04f, height * 0.5f, far ? 3 : kTrunkSides, bark, false);
    // For a 10 m tree r is 2.6. The near balls together span heights from 3.86 to 9.22 m and the
    // single far one 3.87 to 9.33, so the outline hardly changes between them.
    const float r = height * 0.26f;
    if (far) {
      // One blob round both of the near crown's.
      m.blob({r * 0.1f, height * 0.66f, 0}, {r * 1.1f, r * 1.05f, r * 1.1f}, leaf);
      m.setFrame(glm::mat4(1.f));
      return;
    }
    m.blob({0, height * 0.62f, 0}, {r, r * 0.9f, r}, leaf);
    m.blob({r * 0.25f, height * 0.74f, -r * 0.1f}, {r * 0.75f, r * 0.7f, r * 0.75f}, leaf);
    m.setFrame(glm::mat4(1.f));
    return;
  }
  // Any kind other than "broadleaf" is painted as a pine; "snowpine" only adds the white cones.
  static const Color needles[] = {{0.13f, 0.36f, 0.2f, 1.f}, {0.16f, 0.4f, 0.22f, 1.f}};
  const vec2 green = kit.paint(needles[(h >> 9) % 2]);
  const bool snowy = kind == "snowpine";
  const vec2 snow = kit.paint(kSnowWhite);
  m.cylinder({0, 0, 0}, height * 0.045f, height * 0.3f, far ? 3 : kTrunkSides, bark, false);
  if (far) {
    // One cone from the lowest tier's rim to the top, and the snow on its upper half.
    m.cone({0, height * 0.2f, 0}, height * 0.3f, height * 0.8f, kTierSides, green, false);
    // At this height the green cone's radius is 0.3 * 0.42 / 0.8 = 0.1575 of the tree's height.
    // The snow's 0.16 is slightly larger, so it covers the green, and both end at the tip.
    if (snowy) m.cone({0, height * 0.58f, 0}, height * 0.16f, height * 0.42f, kTierSides, snow, false);
    m.setFrame(glm::mat4(1.f));
    return;
  }
  // Fractions of the tree's height. The tiers overlap and the last one reaches the full height:
  // for 10 m they span 2 to 6.2, 4.2 to 8 and 6.2 to 10.
  const float bases[3] = {0.2f, 0.42f, 0.62f}, radii[3] = {0.3f, 0.23f, 0.15f}, tall[3] = {0.42f, 0.38f, 0.38f};
  for (int i = 0; i < 3; ++i) {
    const float b = height * bases[i], r = height * radii[i], t = height * tall[i];
    // Only the lowest tier's underside can be seen.
    m.cone({0, b, 0}, r, t, kTierSides, green, i == 0);
    // Snow starts 0.42 of the way up its tier, where the green has narrowed to 0.58 of its radius;
    // 0.6 keeps the white just outside it.
    if (snowy) m.cone({0, b + t * 0.42f, 0}, r * 0.6f, t * 0.6f, kTierSides, snow, false);
  }
  m.setFrame(glm::mat4(1.f));
}

// Paints into two builders, as the lit panel needs a material of its own. Both get the same frame
// and both are put back to the identity.
void paintLamp(MeshBuilder& m, MeshBuilder& glow, ModelKit& kit, const glm::mat4& frame) {
  const vec2 metal = kit.paint(kMetal);
  m.setFrame(frame);
  m.box({0, 0.2f, 0}, {0.3f, 0.4f, 0.3f}, metal);
  m.cylinder({0, 0, 0}, 0.08f, 7.f, 6, metal, false);
  // The arm runs from the pole towards +Z, so the frame has to be turned with +Z over the road.
  m.box({0, 7.f, 0.9f}, {0.08f, 0.08f, 1.8f}, metal);
  m.box({0, 6.95f, 1.85f}, {0.28f, 0.14f, 0.55f}, metal);
  m.setFrame(glm::mat4(1.f));
  glow.setFrame(frame);
  // Only the downward face is painted. It lies 0.02 m below the lamp housing, whose underside is
  // at 6.88 m.
  glow.box({0, 6.87f, 1.85f}, {0.22f, 0.02f, 0.45f}, kit.paint(kLampLight), kFaceBottom);
  glow.setFrame(glm::mat4(1.f));
}

namespace {
// Signal heads: centres of the two heads on a post, and the lenses' heights above a centre.
constexpr float kSignalArm = 4.2f;
// The first head hangs at the end of the arm, the second sits low on the post and 0.2 m in front
// of it. Post and lit lenses both loop over this list, so they stay aligned.
constexpr vec3 kSignalHeads[] = {{kSignalArm, 4.95f, 0.f}, {-0.05f, 2.9f, 0.2f}};
// Larger than kLensSize, which leaves 0.08 m of housing between neighbouring lenses.
constexpr float kLensStep = 0.44f;
constexpr float kLensSize = 0.36f;
// Lens number 0 sits 0.44 m above the head's centre, 1 on it and 2 as far below it.
float lensHeight(SignalLens lens) { return (1 - static_cast<int>(lens)) * kLensStep; }
}  // namespace

void paintSignalPost(MeshBuilder& m, ModelKit& kit, const glm::mat4& frame) {
  const vec2 metal = kit.paint(kMetal), housing = kit.paint({0.1f, 0.1f, 0.11f, 1.f});
  // Unlit shades, indexed by the lens number, so a head still shows its three lenses when none is
  // lit.
  const vec2 dark[] = {kit.paint({0.28f, 0.05f, 0.04f, 1.f}), kit.paint({0.3f, 0.2f, 0.03f, 1.f}),
                       kit.paint({0.04f, 0.22f, 0.09f, 1.f})};
  m.setFrame(frame);
  m.cylinder({0, 0, 0}, 0.11f, 5.9f, 8, metal, false);
  m.box({kSignalArm * 0.5f, 5.8f, 0}, {kSignalArm + 0.2f, 0.12f, 0.12f}, metal);
  for (const vec3 head : kSignalHeads) {
    m.box(head, {0.52f, 1.42f, 0.26f}, housing);
    for (const SignalLens lens : {SignalLens::Red, SignalLens::Amber, SignalLens::Green}) {
      // The housing's front is at 0.13 m; the dark lens faces lie at 0.14, just ahead of it.
      const vec3 at = head + vec3(0.f, lensHeight(lens), 0.135f);
      m.box(at, {kLensSize, kLensSize, 0.01f}, dark[static_cast<int>(lens)], kFaceFront);
      // A visor over each lens keeps the sun off it.
      m.box(at + vec3(0.f, kLensSize * 0.5f + 0.02f, 0.09f), {kLensSize + 0.06f, 0.03f, 0.2f}, housing);
    }
  }
  m.setFrame(glm::mat4(1.f));
}

// Paints one lit lens on both heads, into a builder apart from the post, so a caller can keep each
// signal colour as its own mesh and switch between them.
void paintSignalLens(MeshBuilder& glow, ModelKit& kit, const glm::mat4& frame, SignalLens lens) {
  static constexpr Color kLit[] = {{1.f, 0.16f, 0.1f, 1.f}, {1.f, 0.68f, 0.08f, 1.f}, {0.25f, 1.f, 0.45f, 1.f}};
  const vec2 paint = kit.paint(kLit[static_cast<int>(lens)]);
  glow.setFrame(frame);
  for (const vec3 head : kSignalHeads) {
    // Its face lies at 0.15 m, 0.01 m ahead of the dark lens from paintSignalPost, and so covers
    // it when shown.
    glow.box(head + vec3(0.f, lensHeight(lens), 0.145f), {kLensSize, kLensSize, 0.01f}, paint, kFaceFront);
  }
  glow.setFrame(glm::mat4(1.f));
}

eng::SceneObject& addHeadlights(eng::Scene& scene, eng::SceneObject& vehicle, float width, float frontZ, float height,
                                bool pool) {
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& o = scene.createObject("Headlights", &vehicle);
  const std::string key = "headlights/" + std::to_string(width) + "/" + std::to_string(frontZ) + "/" + std::to_string(height);
  const eng::MeshPtr lamps = kit.mesh(key, [&] {
    MeshBuilder m("Headlights");
    const vec2 lit = kit.paint({1.f, 0.97f, 0.82f, 1.f});
    // The lamps sit 0.3 m in from each side, and their backs touch the plane at frontZ.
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
      // The patch of light is a single upward face 16 m long, from 1 to 17 m ahead of frontZ, at
      // 0.045 m so that it clears the road's surface. This takes the vehicle's origin to be at
      // ground level.
      m.box({0.f, 0.04f, frontZ + 9.f}, {width + 1.2f, 0.01f, 16.f}, vec2(0.f), kFaceTop);
      return m.finish();
    });
    addMeshObject(scene, "Pool", patch, light, &o);
  }
  // Lamps and pool hang under this one object, which starts switched off; the caller switches them
  // together.
  o.setActive(false);
  return o;
}

eng::SceneObject& addWipers(eng::Scene& scene, eng::SceneObject& bus, float width, float frontZ, float height) {
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& o = scene.createObject("Wipers", &bus);
  // Both wipers fit side by side: on a 2.5 m wide bus the arm is 1.05 m, the pivots are at -1.125
  // and 0, and the flat blades end at -0.075 and 1.05.
  const float arm = width * 0.42f;
  const eng::MeshPtr blade = kit.mesh("wiper/" + std::to_string(arm), [&] {
    MeshBuilder m("Wiper");
    const vec2 black = kit.paint({0.05f, 0.05f, 0.06f, 1.f});
    // The blade starts at its origin and runs along +X, so turning the pivot about z sweeps it
    // round its inner end.
    m.box({arm * 0.5f, 0.f, 0.f}, {arm, 0.025f, 0.02f}, black);
    m.box({arm * 0.55f, 0.f, 0.015f}, {arm * 0.8f, 0.04f, 0.015f}, black);
    return m.finish();
  });
  for (const float x : {-width * 0.45f, 0.f}) {
    eng::SceneObject& pivot = scene.createObject("Pivot", &o);
    pivot.transform().setLocalPosition({x, height, frontZ + 0.3f});
    addMeshObject(scene, "Blade", blade, kit.paintMaterial(), &pivot);
  }
  // Like the headlights, the wipers start switched off as a whole.
  o.setActive(false);
  return o;
}

// Used for parts that need no offset: the new object stays at its parent's origin. The mesh
// pointer is shared, so one mesh can be shown by several objects, as the parking rim is.
eng::SceneObject& addMeshObject(eng::Scene& scene, std::string name, eng::MeshPtr mesh, eng::MaterialPtr material,
                                eng::SceneObject* parent) {
  eng::SceneObject& o = scene.createObject(std::move(name), parent);
  o.addComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

}  // namespace content
