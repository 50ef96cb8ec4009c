// The city bus: its livery, wheels, body, door, seats, the boarding walk and the driver's place.
#include "art/models.h"

#include <algorithm>
#include <string>
#include <cstdio>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_parts.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace content {

using namespace model_parts;

namespace {

// Intervals of [lo, hi] left after cutting out `holes` (each a [from, to] pair).
std::vector<vec2> remaining(float lo, float hi, std::vector<vec2> holes) {
  // Sorting by start lets one left-to-right sweep cut all the holes, with at marking how far the
  // sweep has come. For [-6, 6] and the holes [3, 4] and [-4, -3] it yields [-6, -4], [-3, 3] and
  // [4, 6].
  std::sort(holes.begin(), holes.end(), [](vec2 a, vec2 b) { return a.x < b.x; });
  std::vector<vec2> out;
  float at = lo;
  for (const vec2 h : holes) {
    // A hole that ends at or before the sweep, or starts at or past hi, removes nothing.
    if (h.y <= at || h.x >= hi) continue;
    if (h.x > at) out.push_back({at, h.x});
    // Overlapping holes merge here: after [1, 4], a hole [3, 5] adds no piece, since 3 is not past
    // 4, and just moves the sweep on to 5.
    at = std::max(at, h.y);
  }
  // A hole that reaches hi or beyond leaves at no smaller than hi, so no piece of zero or negative
  // length comes out.
  if (at < hi) out.push_back({at, hi});
  return out;
}

}  // namespace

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
  // The index wraps both ways. C++ keeps the sign in a remainder, so n is added before the second
  // one: -1 gives -1, then 5, the last livery, and 7 gives 1.
  return liveries[((index % n) + n) % n];
}

namespace {
constexpr float kBusClearance = 0.3f;  // ground to the underside of the body
// Measured along z and centred on layout.door.z. The hole in the side, the posts beside it, the
// leaf and the front axle's place all follow from it, so they change together.
constexpr float kDoorWidth = 1.2f;
// Thickness of the side, front and rear panels. They are centred half of it inside the layout's
// size, so their outer faces lie exactly on that size.
constexpr float kSkin = 0.06f;
// Lower edge of the side windows, from the ground. It has to stay above the arch tops (1.12 for a
// wheel radius of 0.5), because the stripe panel fills the height between the two.
constexpr float kSill = 1.3f;
}  // namespace

// Works out the wheels from the layout alone, with y 0 on the ground and +z to the front. The
// arches in the mesh, the wheel objects and, through applyWheels, the vehicle settings can all
// take their places from this one result.
BusWheels busWheels(const BusLayout& layout) {
  BusWheels w;
  const float halfLength = layout.size.z * 0.5f;
  const float halfWidth = layout.size.x * 0.5f;
  w.radius = 0.5f;
  // Wheels stay at least 0.2 inside the body's side: a bus 2.3 wide gets 0.95, one of 2.5 or more
  // gets the full 1.05.
  w.halfTrack = std::min(1.05f, halfWidth - 0.2f);
  // Behind the door's rear edge with room to spare, but never past mid-front.
  const float doorRear = layout.door.z - kDoorWidth * 0.5f;
  // For a 12 m bus with the door at z 4.6, the door's rear edge is at 4.0 and the axle goes to
  // 3.05 rather than 4.4. The arch reaches 0.64 ahead of the axle, to 3.69, so it stays clear of
  // the doorway.
  w.frontAxleZ = std::min(halfLength - 1.6f, doorRear - w.radius - 0.45f);
  if (w.frontAxleZ < 0.5f) w.frontAxleZ = halfLength - 1.6f;  // a door far back: usual overhang
  // The wheelbase is half the length but no less than 3 m: the front axle at 3.05 on a 12 m bus
  // puts the rear one at -2.95.
  w.rearAxleZ = w.frontAxleZ - std::max(3.f, layout.size.z * 0.5f);
  // Keeps the rear axle at least 1.2 ahead of the rear face, shortening the wheelbase if it must.
  // A 5 m bus with its front axle at 0.9 would get -2.1 and is held at -1.3.
  if (w.rearAxleZ < -halfLength + 1.2f) w.rearAxleZ = -halfLength + 1.2f;
  return w;
}

// Hands the drawn wheels' measures to the vehicle, so that it rolls on the same radius, track and
// axles as the model shows. The other settings are left as they were.
void applyWheels(eng::VehicleSettings& settings, const BusWheels& wheels) {
  settings.wheelRadius = wheels.radius;
  settings.halfTrack = wheels.halfTrack;
  settings.frontAxleZ = wheels.frontAxleZ;
  settings.rearAxleZ = wheels.rearAxleZ;
}

namespace {

// A seat facing +Z whose point is on the floor under the sitter; the cushion is raised on a
// plinth, as the rear seats of a low-floor bus are, so a figure with its legs forward sits on it.
void paintSeat(MeshBuilder& m, ModelKit& kit, vec3 p, const Color& colour) {
  // The boxes stack up from the floor at p.y: plinth 0 to 0.72, cushion 0.72 to 0.82, back 0.81 to
  // 1.43. The 1.78 m driver has his hips at 0.84, just over the cushion, so a change of height
  // here must go with the figure's proportions.
  const vec2 seat = kit.paint(colour), frame = kit.paint(kMetal);
  m.box(p + vec3(0, 0.36f, 0.05f), {0.42f, 0.72f, 0.3f}, frame);                // plinth
  m.box(p + vec3(0, 0.77f, 0.08f), {0.46f, 0.1f, 0.46f}, seat);                  // cushion
  m.box(p + vec3(0, 1.12f, -0.17f), {0.46f, 0.62f, 0.08f}, seat);                // back
}

// The bus's measures (metres, from its layout and wheels) and paints, worked out once for all
// of its parts.
struct BusFrame {
  // Full width, height and length, then half width and half length. The body spans -hw to hw
  // across and -hl at the rear to hl at the front.
  float W, H, L, hw, hl;
  float c;  // ground to the underside of the body
  // The first five names that are not door or arch halves are heights above the ground; archHalf
  // is half the arch's length along z, and doorFront and doorRear are z positions.
  float floorY, windowTop, roofBase, doorTop, archHalf, archTop, doorFront, doorRear;
  vec2 body, stripe, roof, inside, black, frame, chassis;
};

// Fills the measures before any part is painted, so neighbouring parts meet at the same numbers. A
// part that worked out its own edge could leave a gap or an overlap when the layout changes.
BusFrame busFrame(ModelKit& kit, const BusLayout& layout, const BusWheels& wheels, const BusLivery& livery) {
  BusFrame f;
  f.W = layout.size.x, f.H = layout.size.y, f.L = layout.size.z;
  f.hw = f.W * 0.5f, f.hl = f.L * 0.5f;
  f.c = kBusClearance;
  // Seat points lie on the cabin floor, so the first one gives its height, and a bus without seats
  // gets 0.6. The floor is one flat slab, so the layout's seats need to share that height.
  f.floorY = layout.seats.empty() ? 0.6f : layout.seats.front().y;
  // Window, roof and door heights hang from the top of the bus: at 3 m the windows end at 2.45,
  // the roof slab starts at 2.88 and the door ends at 2.40.
  f.windowTop = f.H - 0.55f;
  f.roofBase = f.H - 0.12f;
  f.doorTop = f.windowTop - 0.05f;
  // Leaves 0.14 ahead of and behind the tyre and 0.12 above it; a radius of 0.5 gives a half
  // length of 0.64 and a top at 1.12.
  f.archHalf = wheels.radius + 0.14f, f.archTop = 2.f * wheels.radius + 0.12f;
  f.doorFront = layout.door.z + kDoorWidth * 0.5f, f.doorRear = layout.door.z - kDoorWidth * 0.5f;
  f.body = kit.paint(livery.body), f.stripe = kit.paint(livery.stripe), f.roof = kit.paint(livery.roof);
  f.inside = kit.paint(kInterior), f.black = kit.paint(kBlack), f.frame = kit.paint(kFrame);
  f.chassis = kit.paint(kChassis);
  return f;
}

// One side (s = -1 left, +1 the door side): panels round the wheel arches and the door, pillars
// between the windows, the glass, the mirror.
void paintSide(MeshBuilder& m, MeshBuilder& g, const BusFrame& f, const BusLayout& layout, const BusWheels& wheels,
               float s) {
  const float hw = f.hw, hl = f.hl, c = f.c, windowTop = f.windowTop, roofBase = f.roofBase, doorTop = f.doorTop;
  const float archHalf = f.archHalf, archTop = f.archTop, doorFront = f.doorFront, doorRear = f.doorRear;
  const vec2 body = f.body, stripe = f.stripe, inside = f.inside, black = f.black, frame = f.frame;
  const bool doorSide = s > 0.f;
  // Centre plane of the side's panels, half a skin inside, so the outer face is at hw on the right
  // and -hw on the left.
  const float x = s * (hw - kSkin * 0.5f);
  // A box takes its six paints in the order +x, -x, +y, -y, +z, -z; the floor, the roof and the
  // end panels rely on the same order. The cabin is towards -x on the door side and towards +x on
  // the left, so the inside paint changes places.
  const std::array<vec2, 6> outerInner =
      doorSide ? std::array<vec2, 6>{body, inside, body, body, body, body} : std::array<vec2, 6>{inside, body, body, body, body, body};
  const std::array<vec2, 6> stripeInner =
      doorSide ? std::array<vec2, 6>{stripe, inside, stripe, stripe, stripe, stripe}
               : std::array<vec2, 6>{inside, stripe, stripe, stripe, stripe, stripe};
  // Both arches cut the low panels, and on the right the door does too. The holes may be listed in
  // any order or touch, since remaining sorts and merges them.
  std::vector<vec2> lowHoles = {{wheels.frontAxleZ - archHalf, wheels.frontAxleZ + archHalf},
                                {wheels.rearAxleZ - archHalf, wheels.rearAxleZ + archHalf}};
  // Stays empty on the left side, where remaining then returns the whole length as one piece.
  std::vector<vec2> doorHole;
  if (doorSide) {
    lowHoles.push_back({doorRear, doorFront});
    doorHole.push_back({doorRear, doorFront});
  }
  // Low panels, from the underside of the body to the top of the arches, one box for each stretch
  // between the holes.
  for (const vec2 seg : remaining(-hl, hl, lowHoles)) {
    m.box({x, (c + archTop) * 0.5f, (seg.x + seg.y) * 0.5f}, {kSkin, archTop - c, seg.y - seg.x}, outerInner);
  }
  // Above the arches the wheels no longer matter, so these pieces are split by the door alone. The
  // stripe fills the height from the arch tops to the sill, 1.12 to 1.3.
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
    // The upright liner stands 0.22 inboard of the wheel's centre, and the flat one runs from
    // there out to the side. With a half track of 1.05 and a half width of 1.25 that is 0.83 to
    // 1.25.
    const float inner = wheels.halfTrack - 0.22f;
    m.box({s * inner, (c + archTop) * 0.5f, axle}, {0.04f, archTop - c, archHalf * 2.f}, black);
    m.box({s * (inner + hw) * 0.5f, archTop - 0.03f, axle}, {hw - inner, 0.04f, archHalf * 2.f}, black);
  }
  // Window band: dark pillars with glass between them.
  const float zA = -hl + 0.3f, zB = hl - 0.25f;
  // Aims at panes of about 1.45 m and takes at least three. A 12 m bus has a band of 11.45 m,
  // which rounds to 8 panes of 1.43 m.
  const int panes = std::max(3, static_cast<int>(std::lround((zB - zA) / 1.45f)));
  std::vector<float> pillars;
  // Runs to panes inclusive, as a band of 8 panes needs 9 pillars, one at each end.
  for (int k = 0; k <= panes; ++k) pillars.push_back(zA + (zB - zA) * static_cast<float>(k) / static_cast<float>(panes));
  if (doorSide) {
    // Evenly spaced pillars in the doorway or within 0.15 of it are dropped, and a post is set
    // 0.05 outside each edge of the door instead.
    std::erase_if(pillars, [&](float z) { return z > doorRear - 0.15f && z < doorFront + 0.15f; });
    pillars.push_back(doorRear - 0.05f);
    pillars.push_back(doorFront + 0.05f);
    // The glass below is hung between neighbours in this list, so the two door posts added at its
    // end must be sorted into place first.
    std::sort(pillars.begin(), pillars.end());
  }
  for (const float z : pillars) {
    m.box({x, (kSill + windowTop) * 0.5f, z}, {kSkin + 0.01f, windowTop - kSill, 0.12f}, frame);
  }
  // End posts of the band, so the glass meets the front and rear faces.
  m.box({x, (kSill + windowTop) * 0.5f, (-hl + zA) * 0.5f}, {kSkin, windowTop - kSill, zA + hl}, frame);
  m.box({x, (kSill + windowTop) * 0.5f, (zB + hl) * 0.5f}, {kSkin, windowTop - kSill, hl - zB}, frame);
  for (std::size_t k = 0; k + 1 < pillars.size(); ++k) {
    const float z0 = pillars[k], z1 = pillars[k + 1];
    // After the sort the two door posts are neighbours, and the pane between them would close the
    // doorway. The 0.1 margin covers their 0.05 offset: a door from 4.0 to 5.2 has posts at 3.95
    // and 5.25.
    if (doorSide && z0 >= doorRear - 0.1f && z1 <= doorFront + 0.1f) continue;
    const float gx = s * (hw - kSkin * 0.5f);
    // Panes go into g rather than m, because buildBus draws that mesh with the glass material.
    g.doubleQuad({gx, kSill, z0}, {gx, kSill, z1}, {gx, windowTop, z1}, {gx, windowTop, z0}, {0.5f, 0.5f});
  }
  // Mirror on an arm at the front corner.
  m.box({s * (hw + 0.18f), windowTop - 0.35f, hl - 0.15f}, {0.32f, 0.05f, 0.05f}, frame);
  // The mirrors reach 0.35 past the layout's width on both sides, which BusModel's bodySize does
  // not count.
  m.box({s * (hw + 0.32f), windowTop - 0.55f, hl - 0.15f}, {0.06f, 0.42f, 0.2f}, frame);

}

// Front: panel under the windscreen, bumper, lights, the destination display above.
void paintFront(MeshBuilder& m, MeshBuilder& g, ModelKit& kit, const BusFrame& f) {
  const float W = f.W, hw = f.hw, hl = f.hl, c = f.c, windowTop = f.windowTop, roofBase = f.roofBase;
  const vec2 body = f.body, inside = f.inside, black = f.black, frame = f.frame, chassis = f.chassis;
  // The windscreen starts below the side windows' sill and ends above their top. Its top is 0.35
  // under the bus's height and roofBase 0.12 under it, so the black band between them is 0.23 high
  // on a bus of any height.
  const float screenBottom = 1.05f, screenTop = windowTop + 0.2f;
  m.box({0, (c + screenBottom) * 0.5f, hl - kSkin * 0.5f}, {W, screenBottom - c, kSkin},
        {body, body, body, body, body, inside});
  m.box({0, c + 0.15f, hl + 0.03f}, {W - 0.1f, 0.3f, 0.08f}, chassis);
  for (const float s : {-1.f, 1.f}) {
    m.box({s * (hw - 0.35f), 0.72f, hl + 0.01f}, {0.38f, 0.16f, 0.04f}, kit.paint(kHeadlight));
    m.box({s * (hw - 0.1f), 0.72f, hl + 0.01f}, {0.1f, 0.16f, 0.04f}, kit.paint(kIndicator));
    // Corner posts, 0.1 wide: their inner edges are at hw - 0.1, exactly where the windscreen
    // ends.
    m.box({s * (hw - 0.05f), (screenBottom + screenTop) * 0.5f, hl - kSkin * 0.5f}, {0.1f, screenTop - screenBottom, kSkin},
          frame);
  }
  m.box({0, (screenTop + roofBase) * 0.5f, hl - kSkin * 0.5f}, {W, roofBase - screenTop, kSkin}, black);
  // The display's front is 0.007 ahead of the black band's face. In the same plane the two would
  // flicker.
  m.box({0, (screenTop + roofBase) * 0.5f, hl + 0.002f}, {W * 0.7f, (roofBase - screenTop) * 0.5f, 0.01f},
        kit.paint(kDestination), kFaceFront);
  g.doubleQuad({-hw + 0.1f, screenBottom, hl - kSkin * 0.5f}, {hw - 0.1f, screenBottom, hl - kSkin * 0.5f},
               {hw - 0.1f, screenTop, hl - kSkin * 0.5f}, {-hw + 0.1f, screenTop, hl - kSkin * 0.5f}, {0.5f, 0.5f});
}

// Rear: panel, window, lights, bumper.
void paintRear(MeshBuilder& m, MeshBuilder& g, ModelKit& kit, const BusFrame& f) {
  const float W = f.W, hw = f.hw, hl = f.hl, c = f.c, windowTop = f.windowTop, roofBase = f.roofBase;
  const vec2 body = f.body, inside = f.inside, chassis = f.chassis;
  // The rear window starts higher than the side ones, at 1.45, and its panel carries the inside
  // paint on +z, the face towards the cabin.
  const float rearWindowBottom = 1.45f;
  m.box({0, (c + rearWindowBottom) * 0.5f, -hl + kSkin * 0.5f}, {W, rearWindowBottom - c, kSkin},
        {body, body, body, body, inside, body});
  m.box({0, (windowTop + roofBase) * 0.5f, -hl + kSkin * 0.5f}, {W, roofBase - windowTop, kSkin},
        {body, body, body, body, inside, body});
  for (const float s : {-1.f, 1.f}) {
    // Posts of 0.3 beside the rear window; the glass is inset by the same 0.3, so change both
    // together.
    m.box({s * (hw - 0.15f), (rearWindowBottom + windowTop) * 0.5f, -hl + kSkin * 0.5f},
          {0.3f, windowTop - rearWindowBottom, kSkin}, body);
    m.box({s * (hw - 0.18f), 0.85f, -hl - 0.01f}, {0.2f, 0.45f, 0.04f}, kit.paint(kTailLight));
  }
  m.box({0, c + 0.15f, -hl - 0.03f}, {W - 0.1f, 0.3f, 0.08f}, chassis);
  g.doubleQuad({-hw + 0.3f, rearWindowBottom, -hl + kSkin * 0.5f}, {hw - 0.3f, rearWindowBottom, -hl + kSkin * 0.5f},
               {hw - 0.3f, windowTop, -hl + kSkin * 0.5f}, {-hw + 0.3f, windowTop, -hl + kSkin * 0.5f}, {0.5f, 0.5f});
}

// Roof with its ceiling inside, and the air-conditioning pod.
void paintRoof(MeshBuilder& m, ModelKit& kit, const BusFrame& f) {
  const float W = f.W, H = f.H, L = f.L, hl = f.hl, roofBase = f.roofBase;
  const vec2 roof = f.roof, inside = f.inside;
  // The fourth paint is the -y face, so the underside of the roof slab serves as the ceiling.
  m.box({0, (roofBase + H) * 0.5f, 0}, {W, H - roofBase, L}, {roof, roof, roof, inside, roof, roof});
  // The pod is a quarter of the length but at most 2.8 m: 2.5 on a 10 m bus, 2.8 on a 12 m one. It
  // stands from H to H + 0.28, so the mesh is taller than the layout says.
  m.box({0, H + 0.14f, -hl * 0.4f}, {W * 0.62f, 0.28f, std::min(2.8f, L * 0.25f)}, kit.paint(kHub));
}

// Cabin: seats, the driver's seat, dashboard, wheel and grab poles.
void paintCabin(MeshBuilder& m, ModelKit& kit, const BusFrame& f, const BusLayout& layout) {
  const float W = f.W, hw = f.hw, hl = f.hl, floorY = f.floorY, roofBase = f.roofBase, doorRear = f.doorRear;
  const vec2 black = f.black, chassis = f.chassis;
  for (const vec3& s : layout.seats) paintSeat(m, kit, s, kSeat);
  paintSeat(m, kit, layout.driverSeat, kChassis);
  m.box({0, floorY + 0.5f, hl - 0.45f}, {W - 0.2f, 1.0f, 0.5f}, chassis);
  // The steering wheel is a plain box in the body mesh, placed from the driver's seat, so it
  // cannot turn by itself.
  m.box({layout.driverSeat.x, floorY + 1.1f, layout.driverSeat.z + 0.55f}, {0.45f, 0.45f, 0.05f}, black);
  const vec2 pole = kit.paint(kPole);
  for (const vec3& s : layout.seats) {
    // Seats right of the centre line each get a pole at x 0.33, from the floor to the roof slab.
    if (s.x > 0.f) m.box({0.33f, (floorY + roofBase) * 0.5f, s.z + 0.45f}, {0.04f, roofBase - floorY, 0.04f}, pole);
  }
  m.box({hw - 0.35f, (floorY + roofBase) * 0.5f, doorRear - 0.1f}, {0.04f, roofBase - floorY, 0.04f}, pole);
}

// The meshes are split by what must differ later: glass has its own material, and the door has to
// move apart from the body.
struct BusParts {
  eng::MeshPtr body, glass, doorLeaf, doorGlass;
};

// The door leaf: hinged at its front edge, the leaf reaching back from the hinge.
void doorMeshes(BusParts& parts, const BusFrame& f) {
  // The leaf is modelled with its origin at the foot of the hinge and reaches back to z -1.2, so
  // turning the Door object about its upright axis swings it. buildBus has to place that object at
  // the door's front edge, at clearance height.
  const float c = f.c, doorTop = f.doorTop;
  const vec2 stripe = f.stripe, frame = f.frame;
  MeshBuilder d("bus_door"), dg("bus_door_glass");
  const float leafHeight = doorTop - c;
  const float t = 0.05f;
  d.box({0, 0.06f, -kDoorWidth * 0.5f}, {t, 0.12f, kDoorWidth}, frame);                          // bottom rail
  d.box({0, leafHeight - 0.05f, -kDoorWidth * 0.5f}, {t, 0.1f, kDoorWidth}, frame);              // top rail
  d.box({0, leafHeight * 0.5f, -0.04f}, {t, leafHeight, 0.08f}, frame);                          // hinge stile
  d.box({0, leafHeight * 0.5f, -kDoorWidth + 0.04f}, {t, leafHeight, 0.08f}, frame);             // closing stile
  d.box({0, leafHeight * 0.45f, -kDoorWidth * 0.5f}, {t, 0.06f, kDoorWidth}, frame);              // mid rail
  // The leaf is 0.05 thick, so its outer face is at x 0.025. This bar starts right there and
  // stands out by 0.01.
  d.box({0.03f, leafHeight * 0.45f, -kDoorWidth * 0.5f}, {0.01f, 0.1f, kDoorWidth * 0.9f}, stripe);
  // The pane is inset by the widths of the stiles and rails, 0.08 at the sides, 0.12 below and 0.1
  // above; a wider rail needs a matching inset.
  dg.doubleQuad({0, 0.12f, -0.08f}, {0, 0.12f, -kDoorWidth + 0.08f}, {0, leafHeight - 0.1f, -kDoorWidth + 0.08f},
                {0, leafHeight - 0.1f, -0.08f}, {0.5f, 0.5f});
  parts.doorLeaf = d.finish();
  parts.doorGlass = dg.finish();
}

BusParts busMeshes(ModelKit& kit, const BusLayout& layout, const BusWheels& wheels, const BusLivery& livery) {
  const BusFrame f = busFrame(kit, layout, wheels, livery);
  MeshBuilder m("bus_body"), g("bus_glass");
  // Floor slab: the walking surface on top, dark underneath and at the edges.
  m.box({0, (f.c + f.floorY) * 0.5f, 0}, {f.W - 2 * kSkin, f.floorY - f.c, f.L - 2 * kSkin},
        {f.chassis, f.chassis, kit.paint(kFloor), f.chassis, f.chassis, f.chassis});
  for (const float s : {-1.f, 1.f}) paintSide(m, g, f, layout, wheels, s);
  paintFront(m, g, kit, f);
  paintRear(m, g, kit, f);
  paintRoof(m, kit, f);
  paintCabin(m, kit, f, layout);

  BusParts parts;
  parts.body = m.finish();
  parts.glass = g.finish();
  doorMeshes(parts, f);
  return parts;
}

}  // namespace

// Gets the meshes from the kit under a key and then creates a fresh tree of objects under one
// root. The returned model holds pointers to those scene objects, so it must not be used after
// they are gone.
BusModel buildBus(eng::Scene& scene, const BusSpec& busSpec, int index, eng::SceneObject* parent,
                  const BusModelOptions& options) {
  ModelKit& kit = modelKit(scene.engine());
  const BusLayout& layout = busSpec.layout;
  const BusLivery livery = busLivery(index);
  BusModel bus;
  bus.wheelPlaces = busWheels(layout);
  bus.floorHeight = kBusClearance;
  // The body's box leaves out the gap under the bus: at a height of 3 it is 2.7 high with its
  // centre at 1.65.
  bus.bodySize = {layout.size.x, layout.size.y - kBusClearance, layout.size.z};
  bus.bodyCenter = {0, kBusClearance + bus.bodySize.y * 0.5f, 0};

  char key[160];
  // The key has to tell apart all buses whose meshes differ. Seats and the driver's seat are not
  // in it, so specs that differ in those need different names. Sizes count to two decimals.
  std::snprintf(key, sizeof key, "bus/%s/%d/%.2f/%.2f/%.2f/%.2f", busSpec.name.c_str(), index, layout.size.x, layout.size.y,
                layout.size.z, layout.door.z);
  // The lambda reads bus.wheelPlaces, so busWheels has to run before this call.
  const auto& meshes = kit.meshSet(key, [&] {
    const BusParts p = busMeshes(kit, layout, bus.wheelPlaces, livery);
    return std::vector<eng::MeshPtr>{p.body, p.glass, p.doorLeaf, p.doorGlass};
  });
  // The set is a plain list, so these indices must follow the order in which the lambda returns
  // the meshes.
  const BusParts parts{meshes[0], meshes[1], meshes[2], meshes[3]};

  eng::SceneObject& root = scene.createObject(busSpec.name, parent);
  bus.root = &root;
  addMeshObject(scene, "Body", parts.body, kit.paintMaterial(), &root);
  addMeshObject(scene, "Glass", parts.glass, kit.glassMaterial(), &root);

  const float hw = layout.size.x * 0.5f;
  // The door's origin is its hinge: the outer skin's plane, the underside of the body and the
  // doorway's front edge, as doorMeshes assumes.
  eng::SceneObject& door = child(scene, "Door", root, {hw - kSkin * 0.5f, kBusClearance, layout.door.z + kDoorWidth * 0.5f});
  door.addComponent<eng::MeshRenderer>(parts.doorLeaf, kit.paintMaterial());
  // A child of the door rather than of the root, so the pane swings with the leaf.
  addMeshObject(scene, "DoorGlass", parts.doorGlass, kit.glassMaterial(), &door);
  bus.door = &door;

  const BusWheels& w = bus.wheelPlaces;
  const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // Centres are one radius above y 0, so the tyres just touch the ground. The order front left,
  // front right, rear left, rear right is also the order of bus.wheels.
  const vec3 wheelAt[4] = {{-w.halfTrack, w.radius, w.frontAxleZ},
                           {w.halfTrack, w.radius, w.frontAxleZ},
                           {-w.halfTrack, w.radius, w.rearAxleZ},
                           {w.halfTrack, w.radius, w.rearAxleZ}};
  for (int i = 0; i < 4; ++i) bus.wheels[i] = &addWheel(scene, kit, root, wheelNames[i], wheelAt[i], w.radius, 0.32f);

  // The group sits at the root's origin, so the layout's seat points can be used as local
  // positions unchanged. bus.seats keeps the layout's order.
  eng::SceneObject& seats = child(scene, "Seats", root, vec3(0.f));
  for (std::size_t i = 0; i < layout.seats.size(); ++i) {
    bus.seats.push_back(&child(scene, "Seat" + std::to_string(i), seats, layout.seats[i]));
  }
  eng::SceneObject& walk = child(scene, "WayPoints", root, vec3(0.f));
  for (std::size_t i = 0; i < layout.wayPoints.size(); ++i) {
    eng::SceneObject& p = child(scene, "WayPoint" + std::to_string(i), walk, layout.wayPoints[i]);
    p.setTag(kWayPointTag);
    // The points exist either way; the option adds just their boxes. Each box is raised by half
    // its height so that its base rests on the point.
    if (options.volumes) {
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
    // The figure hangs under the driver point, not the root, so its place is the seat minus that
    // point.
    FigureModel driver = buildFigure(scene, driverStyle(), "SeatedDriver", &driverPoint);
    driver.root->transform().setLocalPosition(layout.driverSeat - layout.driverPoint);
    poseSeated(driver);
    // The driver is built hidden, and bus.seatedDriver is what a caller uses to switch him on.
    driver.root->setActive(false);
    bus.seatedDriver = driver.root;
  }
  return bus;
}

// Builds two pivots that share one blade mesh and one glint mesh, under a group that is returned
// hidden. Turning a pivot about z sweeps its blade.
eng::SceneObject& addWipers(eng::Scene& scene, eng::SceneObject& bus, float width, float frontZ, float height) {
  ModelKit& kit = modelKit(scene.engine());
  eng::SceneObject& o = scene.createObject("Wipers", &bus);
  const float arm = width * 0.48f;
  // The meshes depend on the arm's length alone, so buses of equal width share them.
  const std::string key = "wiper/" + std::to_string(arm);
  // A black rubber blade on a metal arm, lying on the glass; its wet top edge catches the
  // light, so the blade reads from the driver's seat against a dark street too.
  const eng::MeshPtr blade = kit.mesh(key, [&] {
    MeshBuilder m("Wiper");
    m.box({arm * 0.5f, 0.f, 0.03f}, {arm, 0.03f, 0.025f}, kit.paint({0.16f, 0.16f, 0.17f, 1.f}));
    m.box({arm * 0.55f, 0.f, 0.012f}, {arm * 0.88f, 0.055f, 0.02f}, kit.paint({0.03f, 0.03f, 0.035f, 1.f}));
    return m.finish();
  });
  const eng::MeshPtr glint = kit.mesh(key + "/glint", [&] {
    MeshBuilder m("WiperGlint");
    // The strip lies along the rubber's upper edge: y 0.026 to 0.034, where the rubber ends at
    // 0.0275.
    m.box({arm * 0.55f, 0.03f, 0.018f}, {arm * 0.86f, 0.008f, 0.012f}, kit.paint({0.5f, 0.53f, 0.58f, 1.f}));
    return m.finish();
  });
  // Blades point to +x from their pivots. For a width of 2.5 the arm is 1.2, so they cover -1.125
  // to 0.075 and 0 to 1.2, nearly the whole screen.
  for (const float x : {-width * 0.45f, 0.f}) {
    eng::SceneObject& pivot = scene.createObject("Pivot", &o);
    pivot.transform().setLocalPosition({x, height, frontZ});
    addMeshObject(scene, "Blade", blade, kit.paintMaterial(), &pivot);
    addMeshObject(scene, "Glint", glint, kit.glowMaterial(), &pivot);
  }
  o.setActive(false);
  return o;
}

}  // namespace content
