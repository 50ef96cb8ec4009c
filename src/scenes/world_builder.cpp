#include "scenes/world_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "art/model_kit.h"
#include "art/model_mesh.h"
#include "art/model_snowfall.h"
#include "art/models.h"
#include "art/world_look.h"
#include "city/street_post.h"
#include "data/road_graph.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_settings.h"
#include "platform/scene/engine.h"
#include "scenes/world_builder_layout.h"

namespace content {

namespace {

using glm::vec2;
using glm::vec3;

constexpr float kPaintY = 0.012f;        // road paint above the asphalt
constexpr float kGroundY = -0.03f;       // the district ground under everything
constexpr float kOuterGround = 4000.f;   // ground reaches this far so the horizon is never empty
constexpr float kGuideSpacing = 14.f;    // metres between route guide arrows
// Beyond this (from the eye to a tree cell's bounds) trees are drawn plainer: a crown is then
// a few pixels across, mostly in the fog.
constexpr float kFarTrees = 60.f;
// Street paint, kerbs, lamps and roof clutter are a pixel or less beyond this: their cells are
// then drawn with only the roofs' outlines and the barriers.
constexpr float kFarPaint = 60.f;

// Paint colours of the street.
constexpr eng::Color kLineWhite{0.92f, 0.92f, 0.88f, 1.f};
constexpr eng::Color kLineYellow{0.95f, 0.78f, 0.18f, 1.f};
constexpr eng::Color kKerbStone{0.7f, 0.7f, 0.68f, 1.f};
constexpr eng::Color kParapet{0.68f, 0.66f, 0.62f, 1.f};
constexpr eng::Color kBarrier{0.55f, 0.55f, 0.52f, 1.f};
constexpr eng::Color kGuide{0.2f, 0.85f, 1.f, 1.f};
constexpr eng::Color kRoofs[] = {{0.32f, 0.33f, 0.35f, 1.f}, {0.42f, 0.36f, 0.32f, 1.f}, {0.36f, 0.4f, 0.38f, 1.f},
                                 {0.5f, 0.5f, 0.5f, 1.f}};

std::uint32_t hashIndex(std::size_t i) {
  auto x = static_cast<std::uint32_t>(i) * 2654435761u + 0x9e3779b9u;
  x ^= x >> 15;
  x *= 0x2c1b3c6dU;
  x ^= x >> 12;
  return x;
}

/// Static meshes merged per map cell (and district) and per material.
class Batches {
 public:
  enum Slot { kRoad, kPavement, kVerge, kPaint, kGlow, kTrees, kShops, kFacade0, kSlotCount = kFacade0 + 6 };

  Batches(const World& world, float cellSize) : world_(world), cellSize_(cellSize) {}

  using Key = std::tuple<int, int, int, Slot>;

  MeshBuilder& at(vec3 where, Slot slot) { return in(builders_, where, slot); }
  /// The piece `where` falls in for `slot`.
  Key keyOf(vec3 where, Slot slot) const {
    const District* d = world_.districtAt(where);
    const int district = d ? static_cast<int>(d - world_.districts.data()) : -1;
    // Pieces with stand-ins go in cells a quarter the size, so those near the eye are few and
    // the rest are drawn plainer.
    const float size = hasFar(slot) ? cellSize_ * 0.5f : cellSize_;
    return {district, cellOf(where.x, size), cellOf(where.z, size), slot};
  }
  /// Index of `key`'s piece among what finish() returned, or -1.
  static int pieceOf(const std::vector<WorldMeshCache::Piece>& pieces, const Key& key) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const WorldMeshCache::Piece& p = pieces[i];
      if (Key{p.district, p.cx, p.cz, static_cast<Slot>(p.slot)} == key) return static_cast<int>(i);
    }
    return -1;
  }
  /// The same piece's stand-in from afar.
  MeshBuilder& farAt(vec3 where, Slot slot) { return in(farBuilders_, where, slot); }
  Look lookAt(vec3 where) const {
    const District* d = world_.districtAt(where);
    return d ? d->look : Look::Forest;
  }

  std::vector<WorldMeshCache::Piece> finish() {
    std::vector<WorldMeshCache::Piece> out;
    for (auto& [k, b] : builders_) {
      if (b.empty()) continue;
      // A piece with a stand-in always gets one, empty where nothing of it shows from afar.
      eng::MeshPtr farMesh;
      if (hasFar(std::get<3>(k))) farMesh = farAt(k).finish();
      out.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), b.finish(), std::move(farMesh)});
    }
    return out;
  }
  static const char* slotName(Slot s) {
    static const char* names[kSlotCount] = {"Road",    "Pavement", "Verge",   "Paint",   "Glow",    "Trees",  "Shops",
                                            "Facade0", "Facade1",  "Facade2", "Facade3", "Facade4", "Facade5"};
    return names[s];
  }

 private:
  static bool hasFar(int slot) { return slot == kTrees || slot == kPaint; }
  MeshBuilder& farAt(const Key& k) {
    auto it = farBuilders_.find(k);
    if (it == farBuilders_.end()) it = farBuilders_.emplace(k, MeshBuilder(slotName(std::get<3>(k)))).first;
    return it->second;
  }
  MeshBuilder& in(std::map<Key, MeshBuilder>& builders, vec3 where, Slot slot) {
    const Key k = keyOf(where, slot);
    auto it = builders.find(k);
    if (it == builders.end()) it = builders.emplace(k, MeshBuilder(slotName(slot))).first;
    return it->second;
  }
  static int cellOf(float v, float size) { return static_cast<int>(std::floor(v / size)); }
  const World& world_;
  float cellSize_;
  std::map<Key, MeshBuilder> builders_, farBuilders_;
};

// Lamp posts stand a metre from the kerb: a bus mounting the pavement hits them.
Box post(vec3 foot, float width, float height) { return {foot + vec3(0, height * 0.5f, 0), vec3(width, height, width), 0.f}; }

// Crowns start above the tallest bus, so nothing on wheels touches them; they are there for
// the chase camera, which pulls in in front of them rather than showing a screen of leaves.
constexpr float kCrownFloor = 4.2f;

void addTree(std::vector<Solid>& out, const Tree& t) {
  out.push_back({SolidKind::Tree, post(t.position, std::max(0.3f, t.height * 0.09f), t.height * 0.5f), nullptr});
  const float top = t.height * 0.95f;
  if (top <= kCrownFloor) return;
  // Broadleaf crowns are blobs of about half the height across, pines cones as wide at the base.
  const float across = t.height * 0.45f;
  const vec3 foot = t.position + vec3(0.f, kCrownFloor, 0.f);
  out.push_back({SolidKind::Tree, post(foot, across, top - kCrownFloor), nullptr});
}

std::vector<Solid> solidsOf(const World& world, const std::vector<Tree>& streetTrees) {
  std::vector<Solid> out;
  for (const Box& b : world.roadTiles()) out.push_back({SolidKind::Road, b, nullptr});
  for (const Box& b : world.kerbs) out.push_back({SolidKind::Kerb, b, nullptr});
  for (const Box& b : world.buildings) out.push_back({SolidKind::Building, b, nullptr});
  for (const Box& b : world.barriers) out.push_back({SolidKind::Barrier, b, nullptr});
  for (const Place& l : world.lamps) out.push_back({SolidKind::Post, post(l.position, 0.4f, 4.f), nullptr});
  for (const Tree& t : world.trees) addTree(out, t);
  for (const Tree& t : streetTrees) addTree(out, t);
  return out;
}


}  // namespace

/// The city's merged meshes, made in the order one whole build makes them: the street trees,
/// roads, pavements, buildings, the trees and lamps a slice at a time, then the meshes.
struct WorldMeshMaker::Work {
  const World& world;
  WorldMeshCache& cache;
  ModelKit& kit;
  Batches batches;
  std::vector<SlabEdges> edges;
  std::vector<Tree> avenueTrees;
  /// Each lamp's painted parts and glowing head: which piece, which triangles.
  struct LampSpan {
    Batches::Key piece;
    MeshSpan span;
  };
  struct LampSpans {
    LampSpan paint, glow;
  };
  std::vector<LampSpans> lampSpans;
  bool uploadAhead;
  int phase = 0;
  std::size_t nextTree = 0;  // of the trees in the data, then the street trees after them

  Work(eng::Engine& engine, const World& w, WorldMeshCache& c, float cellSize, bool upload)
      : world(w), cache(c), kit(modelKit(engine)), batches(w, cellSize), uploadAhead(upload) {}

  // A few milliseconds each on a slow phone's core; together what the city needs.
  static constexpr std::size_t kTreesPerSlice = 150;

  bool step() {
    switch (phase) {
      case 0:
        edges = slabEdges(world);
        break;
      case 1:
        avenueTrees = streetTrees(world, edges);
        break;
      case 2:
        roads();
        break;
      case 3:
        pavements();
        break;
      case 4:
        buildings();
        break;
      case 5:
        if (!treesSlice()) return true;  // more trees next time
        break;
      case 6:
        lampsAndShelters();
        break;
      case 7:
        cache.pieces = batches.finish();
        cache.lamps.clear();
        for (const LampSpans& l : lampSpans) {
          cache.lamps.push_back({{Batches::pieceOf(cache.pieces, l.paint.piece), l.paint.span},
                                 {Batches::pieceOf(cache.pieces, l.glow.piece), l.glow.span}});
        }
        cache.streetTrees = std::move(avenueTrees);
        cache.filled = true;
        // On the GPU before the first trip draws them, where a window draws.
        if (uploadAhead) {
          for (const WorldMeshCache::Piece& piece : cache.pieces) {
            kit.assets().uploadAhead(piece.mesh);
            kit.assets().uploadAhead(piece.far);
          }
        }
        break;
      default:
        return false;
    }
    ++phase;
    return phase < 8;
  }

  // --- roads -----------------------------------------------------------------------------

  void paintStrip(MeshBuilder& m, vec3 from, vec3 dir, float along0, float along1, float offset, float width,
                  vec2 paint) {
    const vec3 right = rightOf(dir);
    const vec3 mid = from + dir * ((along0 + along1) * 0.5f) + right * offset;
    m.flatRect({mid.x, mid.z}, {width * 0.5f, (along1 - along0) * 0.5f}, headingOf(dir), kPaintY, paint);
  }

  void roads() {
    for (const Box& tile : world.roadTiles()) {
      const Rect r = footprint(tile);
      batches.at(tile.center, Batches::kRoad).groundRect(r.center, r.half, r.heading, 0.f, WorldLook::kRoadTile);
    }
    const vec2 white = kit.paint(kLineWhite), yellow = kit.paint(kLineYellow);
    for (std::size_t i = 0; i < world.roads.size(); ++i) {
      const Road& road = world.roads[i];
      const int ri = static_cast<int>(i);
      const vec3 a = world.nodes[static_cast<std::size_t>(road.from)].position;
      const vec3 d = road.direction;
      const float s0 = world.setback(ri, road.from), s1 = road.length - world.setback(ri, road.to);
      if (s1 - s0 < 1.f) continue;
      const vec3 mid = a + d * ((s0 + s1) * 0.5f);
      MeshBuilder& m = batches.at(mid, Batches::kPaint);
      const float hw = road.halfWidth();
      // Crossings at both ends, stop lines before them, then the lines between.
      const float lineFrom = s0 + kStopLineBack + 0.8f, lineTo = s1 - kStopLineBack - 0.8f;
      for (float x = -hw + 0.6f; x <= hw - 0.5f; x += 1.1f) {
        paintStrip(m, a, d, s0 + kCrossingGap, s0 + kCrossingGap + kCrossingWidth, x + 0.25f, 0.5f, white);
        paintStrip(m, a, d, s1 - kCrossingGap - kCrossingWidth, s1 - kCrossingGap, x + 0.25f, 0.5f, white);
      }
      // Traffic keeps right: lanes towards `to` are on the right of d and stop at the far end.
      paintStrip(m, a, d, s1 - kStopLineBack, s1 - kStopLineBack + kStopLineWidth, hw * 0.5f, hw, white);
      paintStrip(m, a, d, s0 + kStopLineBack - kStopLineWidth, s0 + kStopLineBack, -hw * 0.5f, hw, white);
      if (lineTo <= lineFrom) continue;
      paintStrip(m, a, d, lineFrom, lineTo, 0.14f, 0.12f, yellow);
      paintStrip(m, a, d, lineFrom, lineTo, -0.14f, 0.12f, yellow);
      paintStrip(m, a, d, s0, s1, hw - 0.3f, 0.15f, white);
      paintStrip(m, a, d, s0, s1, -hw + 0.3f, 0.15f, white);
      for (int k = 1; k < road.lanes; ++k) {
        const float off = road.laneWidth * static_cast<float>(k);
        for (float s = lineFrom; s + 3.f <= lineTo; s += 9.f) {
          paintStrip(m, a, d, s, s + 3.f, off, 0.12f, white);
          paintStrip(m, a, d, s, s + 3.f, -off, 0.12f, white);
        }
      }
    }
    // A yellow bay at every stop, so the stops read even while their green boxes are hidden.
    for (const Stop& stop : world.stops) {
      const vec3 dir = headingVector(stop.place.heading);
      MeshBuilder& m = batches.at(stop.place.position, Batches::kPaint);
      const vec3 p = stop.place.position;
      constexpr float kBayHalfWidth = 1.6f, kBayHalfLength = 8.f;
      for (float s = -kBayHalfLength; s < kBayHalfLength; s += 2.f) {
        paintStrip(m, p, dir, s, s + 1.f, kBayHalfWidth, 0.15f, yellow);
        paintStrip(m, p, dir, s, s + 1.f, -kBayHalfWidth, 0.15f, yellow);
      }
      paintStrip(m, p, dir, -kBayHalfLength, -kBayHalfLength + 0.15f, 0.f, kBayHalfWidth * 2.f, yellow);
      paintStrip(m, p, dir, kBayHalfLength - 0.15f, kBayHalfLength, 0.f, kBayHalfWidth * 2.f, yellow);
    }
  }

  // --- pavements, verges, kerbs ------------------------------------------------------------

  void pavements() {
    const vec2 stone = kit.paint(kKerbStone);
    for (std::size_t i = 0; i < world.kerbs.size(); ++i) {
      const Box& k = world.kerbs[i];
      const SlabEdges& e = edges[i];
      const float top = k.center.y + k.size.y * 0.5f;
      const Rect r = footprint(k);
      if (!e.raised) {
        // Dropped corners are driven over: they carry the road's surface.
        batches.at(k.center, Batches::kRoad).groundRect(r.center, r.half, r.heading, top, WorldLook::kRoadTile);
        continue;
      }
      // Kerb faces from the road up to the pavement.
      MeshBuilder& paint = batches.at(k.center, Batches::kPaint);
      paint.setFrame(MeshBuilder::placement({r.center.x, 0, r.center.y}, r.heading));
      paint.box({0, top * 0.5f, 0}, {r.half.x * 2.f, top, r.half.y * 2.f}, stone, kSideFaces);
      paint.setFrame(glm::mat4(1.f));
      // Sides that open onto the street get a paved strip; the rest is verge.
      const float rad = glm::radians(r.heading);
      const vec2 across(std::cos(rad), -std::sin(rad)), along(std::sin(rad), std::cos(rad));
      const bool right = e.right, left = e.left, front = e.front, back = e.back;
      const float bandX = std::min(kPavementWidth, r.half.x * 0.9f), bandZ = std::min(kPavementWidth, r.half.y * 0.9f);
      // Inner verge: the slab less its paved strips, in the slab's own axes.
      float x0 = -r.half.x + (left ? bandX : 0.f), x1 = r.half.x - (right ? bandX : 0.f);
      float z0 = -r.half.y + (back ? bandZ : 0.f), z1 = r.half.y - (front ? bandZ : 0.f);
      auto place = [&](float lx, float lz) { return r.center + across * lx + along * lz; };
      MeshBuilder& pave = batches.at(k.center, Batches::kPavement);
      if (right) pave.groundRect(place(r.half.x - bandX * 0.5f, 0), {bandX * 0.5f, r.half.y}, r.heading, top, WorldLook::kPavingTile);
      if (left) pave.groundRect(place(-r.half.x + bandX * 0.5f, 0), {bandX * 0.5f, r.half.y}, r.heading, top, WorldLook::kPavingTile);
      // Front and back strips stop at the side strips, so no two paved pieces overlap.
      const float innerHalfX = (x1 - x0) * 0.5f, innerMidX = (x0 + x1) * 0.5f;
      if (front) pave.groundRect(place(innerMidX, r.half.y - bandZ * 0.5f), {innerHalfX, bandZ * 0.5f}, r.heading, top, WorldLook::kPavingTile);
      if (back) pave.groundRect(place(innerMidX, -r.half.y + bandZ * 0.5f), {innerHalfX, bandZ * 0.5f}, r.heading, top, WorldLook::kPavingTile);
      if (x1 > x0 && z1 > z0) {
        batches.at(k.center, Batches::kVerge)
            .groundRect(place((x0 + x1) * 0.5f, (z0 + z1) * 0.5f), {(x1 - x0) * 0.5f, (z1 - z0) * 0.5f}, r.heading, top,
                        WorldLook::kVergeTile);
      }
    }
  }

  // --- buildings and barriers ----------------------------------------------------------------

  // The ground storey of a building of `size` standing at `bottom`: each side one quad, its
  // variant chosen by its band of the shop texture, the next side the next variant.
  void shopFronts(MeshBuilder& m, const glm::mat4& frame, vec3 size, float bottom, int variant) {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f, y0 = bottom, y1 = bottom + WorldLook::kShopHeight;
    struct Side {
      vec3 a, b, outward;
      float length;
    };
    const Side sides[4] = {{{-hx, 0, hz}, {hx, 0, hz}, {0, 0, 1}, size.x},
                           {{hx, 0, hz}, {hx, 0, -hz}, {1, 0, 0}, size.z},
                           {{hx, 0, -hz}, {-hx, 0, -hz}, {0, 0, -1}, size.x},
                           {{-hx, 0, -hz}, {-hx, 0, hz}, {-1, 0, 0}, size.z}};
    m.setFrame(frame);
    for (int k = 0; k < 4; ++k) {
      const Side& s = sides[k];
      const float v0 = static_cast<float>((variant + k) % WorldLook::kShopVariants) / WorldLook::kShopVariants;
      const float v1 = v0 + 1.f / WorldLook::kShopVariants;
      const float u = s.length / WorldLook::kShopWidth;
      m.texturedQuad(s.a + vec3(0, y0, 0), s.b + vec3(0, y0, 0), s.b + vec3(0, y1, 0), s.a + vec3(0, y1, 0),
                     {vec2(0, v0), vec2(u, v0), vec2(u, v1), vec2(0, v1)}, s.outward);
    }
    m.setFrame(glm::mat4(1.f));
  }

  void buildings() {
    for (std::size_t i = 0; i < world.buildings.size(); ++i) {
      const Box& b = world.buildings[i];
      const std::uint32_t h = hashIndex(i);
      const int variant = static_cast<int>(h % 6u);
      const float bottom = b.center.y - b.size.y * 0.5f, top = b.center.y + b.size.y * 0.5f;
      const glm::mat4 frame = MeshBuilder::placement({b.center.x, 0, b.center.z}, b.heading);
      // Shops on the ground floor, storeys of windows above.
      const float shopTop = bottom + WorldLook::kShopHeight;
      MeshBuilder& walls = batches.at(b.center, static_cast<Batches::Slot>(Batches::kFacade0 + variant));
      walls.setFrame(frame);
      walls.texturedBox({0, (shopTop + top) * 0.5f, 0}, {b.size.x, top - shopTop, b.size.z}, WorldLook::facadeTile(variant),
                        kSideFaces, shopTop);
      walls.setFrame(glm::mat4(1.f));
      shopFronts(batches.at(b.center, Batches::kShops), frame, b.size, bottom, static_cast<int>((h >> 4) % 4u));

      MeshBuilder& roof = batches.at(b.center, Batches::kPaint);
      roof.setFrame(frame);
      const vec2 roofPaint = kit.paint(kRoofs[(h >> 8) % std::size(kRoofs)]), rim = kit.paint(kParapet);
      roof.box({0, top, 0}, {b.size.x, 0.02f, b.size.z}, roofPaint, kFaceTop);
      constexpr float kRim = 0.4f, kRimHeight = 0.6f;
      const float hx = b.size.x * 0.5f, hz = b.size.z * 0.5f;
      roof.box({hx - kRim * 0.5f, top + kRimHeight * 0.5f, 0}, {kRim, kRimHeight, b.size.z}, rim, kAllFaces & ~kFaceBottom);
      roof.box({-hx + kRim * 0.5f, top + kRimHeight * 0.5f, 0}, {kRim, kRimHeight, b.size.z}, rim, kAllFaces & ~kFaceBottom);
      roof.box({0, top + kRimHeight * 0.5f, hz - kRim * 0.5f}, {b.size.x - 2 * kRim, kRimHeight, kRim}, rim,
               kAllFaces & ~kFaceBottom);
      roof.box({0, top + kRimHeight * 0.5f, -hz + kRim * 0.5f}, {b.size.x - 2 * kRim, kRimHeight, kRim}, rim,
               kAllFaces & ~kFaceBottom);
      // A stair house and a plant box break up the flat roofs.
      const float sx = b.size.x * (0.18f + 0.1f * static_cast<float>((h >> 12) % 3u));
      const float sz = b.size.z * (0.15f + 0.1f * static_cast<float>((h >> 14) % 3u));
      const float ox = (static_cast<float>((h >> 16) % 5u) - 2.f) * b.size.x * 0.12f;
      const float oz = (static_cast<float>((h >> 19) % 5u) - 2.f) * b.size.z * 0.12f;
      roof.box({ox, top + 1.6f, oz}, {sx, 3.2f, sz}, rim, kAllFaces & ~kFaceBottom);
      roof.box({-ox * 0.8f, top + 0.7f, -oz - sz * 0.4f}, {sx * 0.5f, 1.4f, sz * 0.45f}, kit.paint({0.55f, 0.57f, 0.6f, 1.f}),
               kAllFaces & ~kFaceBottom);
      roof.setFrame(glm::mat4(1.f));
      // From afar the rim is a band round a roof at its top, and only the stair house stands on it.
      MeshBuilder& farRoof = batches.farAt(b.center, Batches::kPaint);
      farRoof.setFrame(frame);
      farRoof.box({0, top + kRimHeight, 0}, {b.size.x, 0.02f, b.size.z}, roofPaint, kFaceTop);
      farRoof.box({0, top + kRimHeight * 0.5f, 0}, {b.size.x, kRimHeight, b.size.z}, rim, kSideFaces);
      farRoof.box({ox, top + 1.6f, oz}, {sx, 3.2f, sz}, rim, kAllFaces & ~kFaceBottom);
      farRoof.setFrame(glm::mat4(1.f));
    }
    const vec2 wall = kit.paint(kBarrier);
    for (const Box& b : world.barriers) {
      for (MeshBuilder* m : {&batches.at(b.center, Batches::kPaint), &batches.farAt(b.center, Batches::kPaint)}) {
        m->setFrame(MeshBuilder::placement({b.center.x, 0, b.center.z}, b.heading));
        m->box({0, b.center.y, 0}, b.size, wall, kAllFaces & ~kFaceBottom);
        m->setFrame(glm::mat4(1.f));
      }
    }
  }

  // --- decorations ---------------------------------------------------------------------------

  void tree(const Tree& t, unsigned seed) {
    const glm::mat4 at = MeshBuilder::placement(t.position, 0.f);
    paintTree(batches.at(t.position, Batches::kTrees), kit, at, t.kind, t.height, seed);
    paintTree(batches.farAt(t.position, Batches::kTrees), kit, at, t.kind, t.height, seed, true);
  }

  /// The next few trees, the data's first and then the street trees; false once all are in.
  bool treesSlice() {
    const std::size_t all = world.trees.size() + avenueTrees.size();
    const std::size_t end = std::min(all, nextTree + kTreesPerSlice);
    for (; nextTree < end; ++nextTree) {
      const auto seed = static_cast<unsigned>(nextTree);
      tree(nextTree < world.trees.size() ? world.trees[nextTree] : avenueTrees[nextTree - world.trees.size()], seed);
    }
    return nextTree >= all;
  }

  void lampsAndShelters() {
    for (const Place& lamp : world.lamps) {
      MeshBuilder& paint = batches.at(lamp.position, Batches::kPaint);
      MeshBuilder& glow = batches.at(lamp.position, Batches::kGlow);
      const std::uint32_t paintFrom = paint.indexCount(), glowFrom = glow.indexCount();
      paintLamp(paint, glow, kit, MeshBuilder::placement(lamp.position, lamp.heading));
      lampSpans.push_back({{batches.keyOf(lamp.position, Batches::kPaint), {paintFrom, paint.indexCount() - paintFrom}},
                           {batches.keyOf(lamp.position, Batches::kGlow), {glowFrom, glow.indexCount() - glowFrom}}});
    }
    for (const Stop& stop : world.stops) {
      const StopLayout& layout = world.layoutOf(stop);
      for (std::size_t c = 0; c < layout.children.size(); ++c) {
        if (layout.children[c].role != ChildRole::Sign) continue;
        const Place sign = world.stopChildPlace(stop, c);
        paintShelter(batches.at(sign.position, Batches::kPaint), kit, MeshBuilder::placement(sign.position, sign.heading));
      }
    }
  }
};

WorldMeshMaker::WorldMeshMaker(eng::Engine& engine, const World& world, WorldMeshCache& cache, float cellSize,
                               bool uploadAhead)
    : work_(cache.filled ? nullptr : std::make_unique<Work>(engine, world, cache, cellSize, uploadAhead)) {}

WorldMeshMaker::~WorldMeshMaker() = default;

bool WorldMeshMaker::step() {
  // Another maker may have filled the same cache meanwhile.
  if (work_ && (work_->cache.filled || !work_->step())) work_.reset();
  return work_ != nullptr;
}

namespace {

struct Builder {
  eng::Scene& scene;
  const World& world;
  const WorldOptions& options;
  ModelKit& kit;
  WorldLook look;
  WorldMeshCache ownMeshes;  // when the caller keeps none
  WorldMeshCache& meshes;
  /// The object drawing each piece, in the pieces' order.
  std::vector<eng::SceneObject*> pieceObjects;
  WorldObjects out;

  Builder(eng::Scene& s, const World& w, const WorldOptions& o)
      : scene(s), world(w), options(o), kit(modelKit(s.engine())), look(kit), meshes(o.meshes ? *o.meshes : ownMeshes) {}

  eng::SceneObject& group(std::string name, eng::SceneObject* parent) { return scene.createObject(std::move(name), parent); }

  void emitBatches(eng::SceneObject& city, const std::vector<WorldMeshCache::Piece>& pieces) {
    std::map<std::tuple<int, int, int>, eng::SceneObject*> cells;
    for (const WorldMeshCache::Piece& d : pieces) {
      const Look l = d.district >= 0 ? world.districts[static_cast<std::size_t>(d.district)].look : Look::Forest;
      eng::MaterialPtr material;
      switch (d.slot) {
        case Batches::kRoad: material = look.road(l); break;
        case Batches::kPavement: material = look.pavement(l); break;
        case Batches::kVerge: material = look.roadSides(l); break;
        case Batches::kGlow: material = kit.glowMaterial(); break;
        case Batches::kShops: material = look.shops(); break;
        case Batches::kPaint:
        case Batches::kTrees: material = kit.paintMaterial(); break;
        default: material = look.facade(d.slot - Batches::kFacade0); break;
      }
      const std::string cellName = "Cell " + std::to_string(d.cx) + " " + std::to_string(d.cz);
      eng::SceneObject* parent = nullptr;
      if (d.slot == Batches::kTrees) {
        // Trees belong to their look, so a theme can show or hide them together.
        parent = out.looks[static_cast<std::size_t>(l)].elements;
      } else {
        eng::SceneObject*& cell = cells[{d.district, d.cx, d.cz}];
        if (!cell) cell = &group(cellName, &city);
        parent = cell;
      }
      std::string name = Batches::slotName(static_cast<Batches::Slot>(d.slot));
      if (d.slot == Batches::kTrees) name = cellName + " Trees";
      eng::SceneObject& o = addMeshObject(scene, std::move(name), d.mesh, std::move(material), parent);
      pieceObjects.push_back(&o);
      if (d.far) o.getComponent<eng::MeshRenderer>()->setFarMesh(d.far, d.slot == Batches::kTrees ? kFarTrees : kFarPaint);
    }
  }

  void ground(eng::SceneObject& root) {
    eng::SceneObject& g = group("Ground", &root);
    for (const District& d : world.districts) {
      MeshBuilder m("ground");
      m.groundQuad(d.min, d.max, kGroundY, WorldLook::kVergeTile);
      addMeshObject(scene, d.name, m.finish(), look.roadSides(d.look), &g);
    }
    // Beyond the map: four quads out to the horizon round the districts' bounds.
    vec2 lo(0.f), hi(0.f);
    for (const District& d : world.districts) {
      lo = glm::min(lo, d.min);
      hi = glm::max(hi, d.max);
    }
    MeshBuilder m("outer_ground");
    const float o = kOuterGround;
    m.groundQuad({-o, -o}, {o, lo.y}, kGroundY, WorldLook::kVergeTile);
    m.groundQuad({-o, hi.y}, {o, o}, kGroundY, WorldLook::kVergeTile);
    m.groundQuad({-o, lo.y}, {lo.x, hi.y}, kGroundY, WorldLook::kVergeTile);
    m.groundQuad({hi.x, lo.y}, {o, hi.y}, kGroundY, WorldLook::kVergeTile);
    addMeshObject(scene, "Beyond", m.finish(), look.roadSides(Look::Forest), &g);
  }

  // --- colliders -------------------------------------------------------------------------------

  void colliders(eng::SceneObject& root, const std::vector<WorldMeshCache::Lamp>& lamps) {
    out.solids = solidsOf(world, meshes.streetTrees);
    if (!options.colliders) return;
    eng::SceneObject& g = group("Colliders", &root);
    static const char* names[] = {"Road", "Kerb", "Building", "Barrier", "Post", "Tree"};
    std::size_t posts = 0;
    for (std::size_t i = 0; i < out.solids.size(); ++i) {
      Solid& s = out.solids[i];
      eng::SceneObject& o = group(std::string(names[static_cast<int>(s.kind)]) + " " + std::to_string(i), &g);
      o.transform().setPosition(s.box.center);
      o.transform().setEulerAngles({0, s.box.heading, 0});
      o.addComponent<eng::BoxCollider>(s.box.size);
      s.object = &o;
      // Lamp posts are the only posts, made in the lamps' order.
      if (s.kind == SolidKind::Post && posts < world.lamps.size()) {
        givingWay(o, world.lamps[posts], posts < lamps.size() ? &lamps[posts] : nullptr);
        ++posts;
      }
    }
  }

  // A lamp post gives way to a bus that strikes it faster than a walking pace. Trees do not: a
  // street tree's trunk is rooted and thicker than a post, and stops a bus like a wall.
  void givingWay(eng::SceneObject& post, const Place& lamp, const WorldMeshCache::Lamp* drawn) {
    auto& give = post.addComponent<game::StreetPost>();
    give.foot = lamp.position;
    give.hiddenBeyond = kFarPaint;
    if (!drawn) return;
    for (const WorldMeshCache::LampPart& part : {drawn->paint, drawn->glow}) {
      if (part.piece < 0 || static_cast<std::size_t>(part.piece) >= pieceObjects.size()) continue;
      give.parts.push_back({*pieceObjects[static_cast<std::size_t>(part.piece)]->getComponent<eng::MeshRenderer>(), part.span});
    }
  }

  // --- stops, places, guides -------------------------------------------------------------------

  void place(eng::SceneObject& o, const Place& p) {
    o.transform().setPosition(p.position);
    o.transform().setEulerAngles({0, p.heading, 0});
  }

  void stops(eng::SceneObject& root) {
    eng::SceneObject& g = group("Stops", &root);
    for (const Stop& stop : world.stops) {
      const StopLayout& layout = world.layoutOf(stop);
      StopObjects s;
      s.stop = &stop;
      eng::SceneObject& o = group(stop.id, &g);
      o.setTag(std::string(tagName(stop.tag)));
      place(o, stop.place);
      // The volume sits on the stop's own object, where the bus and the stop look for it, so it
      // turns with the stop; a layout turning it further is not followed.
      if (layout.trigger.heading != 0.f) {
        scene.engine().log().warning("stop layout '" + layout.name + "': the trigger's own heading is ignored");
      }
      o.addComponent<eng::BoxCollider>(layout.trigger.size, layout.trigger.center, true);
      for (std::size_t c = 0; c < layout.children.size(); ++c) {
        const StopChild& sc = layout.children[c];
        eng::SceneObject& ch = group(sc.name, &o);
        place(ch, world.stopChildPlace(stop, c));
        if (sc.role == ChildRole::Marker) {
          addParkingBox(scene, ch, sc.size);
          if (!s.marker) s.marker = &ch;
        }
        s.children.push_back(&ch);
      }
      if (!layout.wayPoints.empty()) {
        eng::SceneObject& walk = group("WayPoints", &o);
        for (std::size_t k = 0; k < layout.wayPoints.size(); ++k) {
          eng::SceneObject& p = group("WayPoint" + std::to_string(k), &walk);
          place(p, {world.atStop(stop, layout.wayPoints[k]), stop.place.heading});
          p.setTag(kWayPointTag);
          p.addComponent<eng::BoxCollider>(layout.wayPointSize, vec3(0, layout.wayPointSize.y * 0.5f, 0), true);
          s.wayPoints.push_back(&p);
        }
      }
      s.root = &o;
      if (!options.stopsActive) o.setActive(false);
      out.stops.push_back(std::move(s));
    }
  }

  void cities(eng::SceneObject& root) {
    eng::SceneObject& g = group("Cities", &root);
    for (const CityPlaces& c : world.cities) {
      CityPlaceObjects objects;
      objects.name = c.name;
      eng::SceneObject& city = group(c.name, &g);
      objects.busStartSpwan = &group("busStartSpwan", &city);
      place(*objects.busStartSpwan, c.busStartSpwan);
      objects.driverSpwan = &group("driverSpwan", &city);
      place(*objects.driverSpwan, c.driverSpwan);
      objects.pessengersSpwan = &group("pessengersSpwan", &city);
      place(*objects.pessengersSpwan, c.pessengersSpwan);
      if (c.pessengerPickPoint >= 0 && static_cast<std::size_t>(c.pessengerPickPoint) < out.stops.size()) {
        objects.pessengerPickPoint = out.stops[static_cast<std::size_t>(c.pessengerPickPoint)].root;
      }
      out.cities.push_back(std::move(objects));
    }
  }

  // Where along the first and last legs of a route path its stops stand.
  float stopAlong(const RoutePath& path, bool first, float fallback) const {
    const std::size_t n = path.nodes.size();
    const int a = first ? path.nodes[0] : path.nodes[n - 2], b = first ? path.nodes[1] : path.nodes[n - 1];
    const int road = world.roadBetween(a, b);
    const StopTag wanted = first ? StopTag::Start : StopTag::Finish;
    for (const Stop& s : world.stops) {
      if (s.tag == wanted && s.road == road && world.firstNode(s.road, s.reversed) == a) return s.distance;
    }
    return fallback;
  }

  void routeGuides(eng::SceneObject& root) {
    eng::SceneObject& g = group("RouteGuides", &root);
    const RoadGraph graph(world);
    const vec2 paint = kit.paint(kGuide);
    for (const RoutePath& path : world.routePaths) {
      MeshBuilder m("route_guide");
      if (path.nodes.size() >= 2) {
        const std::size_t n = path.nodes.size();
        const int last = world.roadBetween(path.nodes[n - 2], path.nodes[n - 1]);
        const float lastLength = last >= 0 ? world.roads[static_cast<std::size_t>(last)].length : 0.f;
        const DrivePath drive = graph.alongNodes(path.nodes, stopAlong(path, true, 0.f), stopAlong(path, false, lastLength));
        float next = kGuideSpacing * 0.5f;  // metres to the next arrow from the segment's start
        for (std::size_t k = 0; k + 1 < drive.points.size(); ++k) {
          const vec3 p0 = drive.points[k], p1 = drive.points[k + 1];
          const float len = glm::length(p1 - p0);
          if (len < 1e-3f) continue;
          const vec3 d = (p1 - p0) / len, r = rightOf(d);
          float s = next;
          for (; s < len; s += kGuideSpacing) {
            const vec3 c = p0 + d * s + vec3(0, kPaintY * 2.f, 0);
            // A flat arrow head pointing the way to drive.
            m.triangle(c + d * 1.2f, c - d * 0.6f + r * 0.9f, c - d * 0.6f - r * 0.9f, paint, {0, 1, 0});
          }
          next = s - len;
        }
      }
      eng::SceneObject& o = group(path.id, &g);
      if (!m.empty()) o.addComponent<eng::MeshRenderer>(m.finish(), kit.glowMaterial());
      if (!options.routeGuidesActive) o.setActive(false);
      out.routeGuides.push_back(&o);
    }
  }

  void lighting() {
    if (!options.lighting) return;
    auto* settings = scene.engine().findService<eng::RenderSettings>();
    if (!settings) return;
    settings->skybox = look.sky(Look::Forest);
    settings->sunDirection = glm::normalize(vec3(-0.45f, -0.75f, 0.5f));
    settings->sunColor = {1.f, 0.94f, 0.82f, 1.f};
    settings->ambientLight = {0.5f, 0.52f, 0.58f, 1.f};
  }

  WorldObjects build() {
    eng::SceneObject& root = group("World", nullptr);
    out.root = &root;
    for (const Look l : {Look::Snow, Look::Forest}) {
      LookParts& p = out.looks[static_cast<std::size_t>(l)];
      p.road = look.road(l);
      p.roadSides = look.roadSides(l);
      p.sky = look.sky(l);
      p.roadTexture = look.roadTexture(l);
      p.roadSidesTexture = look.roadSidesTexture(l);
      p.elements = &group(l == Look::Snow ? "SnowElements" : "ForestElements", &root);
    }
    eng::SceneObject& snow = buildSnowFall(scene, &root);
    auto* effect = snow.getComponent<SnowFallEffect>();
    for (const District& d : world.districts) {
      if (d.look == Look::Snow) effect->areas.push_back({d.min, d.max});
    }
    out.looks[static_cast<std::size_t>(Look::Snow)].snowFall = &snow;
    ground(root);
    eng::SceneObject& city = group("City", &root);
    // Whatever was not made ahead is made now (and drawn at once: nothing to upload ahead).
    WorldMeshMaker maker(scene.engine(), world, meshes, options.cellSize, false);
    while (maker.step()) {
    }
    emitBatches(city, meshes.pieces);
    colliders(root, meshes.lamps);
    stops(root);
    cities(root);
    routeGuides(root);
    lighting();
    return std::move(out);
  }
};

}  // namespace

const StopObjects* WorldObjects::stop(std::string_view id) const {
  for (const StopObjects& s : stops) {
    if (s.stop && s.stop->id == id) return &s;
  }
  return nullptr;
}

eng::SceneObject* WorldObjects::routeGuide(std::string_view id) const {
  for (eng::SceneObject* g : routeGuides) {
    if (g && g->name() == id) return g;
  }
  return nullptr;
}

std::vector<Solid> worldSolids(const World& world) { return solidsOf(world, streetTrees(world, slabEdges(world))); }



WorldObjects buildWorld(eng::Scene& scene, const World& world, const WorldOptions& options) {
  Builder b(scene, world, options);
  return b.build();
}

}  // namespace content
