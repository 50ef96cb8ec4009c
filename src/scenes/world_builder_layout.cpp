#include "scenes/world_builder_layout.h"
#include "art/scatter_hash.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace content {

namespace {

using glm::vec2;
using glm::vec3;

constexpr float kTreeSpacing = 30.f;
constexpr float kTreeBehindPavement = 2.5f;  // verge between the paved strip and the trunks
constexpr float kClearOfPlaces = 18.f;       // where people wait and walk to the bus
constexpr float kClearOfPosts = 5.f;
constexpr float kClearOfWalls = 3.f;
constexpr float kCornerGap = 8.f;            // no tree right at a block corner

// Rectangles bucketed on a coarse grid, for point questions asked many thousand times.
// Each rectangle counts grown by the index's margin, as content::contains grows it.
class RectIndex {
 public:
  explicit RectIndex(float margin = 0.f) : margin_(margin) {}
  void add(const Rect& r) {
    const int id = static_cast<int>(rects_.size());
    rects_.push_back(r);
    // The grown corners lie within this of the centre (margin times the square root of two).
    const float reach = glm::length(r.half) + margin_ * 1.5f;
    for (int x = key(r.center.x - reach); x <= key(r.center.x + reach); ++x) {
      for (int z = key(r.center.y - reach); z <= key(r.center.y + reach); ++z) buckets_[{x, z}].push_back(id);
    }
  }
  bool contains(vec2 p) const {
    auto it = buckets_.find({key(p.x), key(p.y)});
    if (it == buckets_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](int id) { return content::contains(rects_[static_cast<std::size_t>(id)], p, margin_); });
  }

 private:
  float margin_;
  static int key(float v) { return static_cast<int>(std::floor(v / 100.f)); }
  std::vector<Rect> rects_;
  std::map<std::pair<int, int>, std::vector<int>> buckets_;
};

// Points bucketed on a grid of the question's radius: "is any within it?" looks at the nine
// buckets round the point only, and answers exactly as a walk over every point would.
class PointIndex {
 public:
  explicit PointIndex(float radius) : radius_(radius) {}
  void add(vec3 p) { buckets_[keyOf(ground(p))].push_back(p); }
  bool anyWithin(vec2 g) const {
    const auto [kx, kz] = keyOf(g);
    for (int x = kx - 1; x <= kx + 1; ++x) {
      for (int z = kz - 1; z <= kz + 1; ++z) {
        auto it = buckets_.find({x, z});
        if (it == buckets_.end()) continue;
        for (const vec3& q : it->second) {
          if (glm::length(ground(q) - g) < radius_) return true;
        }
      }
    }
    return false;
  }

 private:
  std::pair<int, int> keyOf(vec2 g) const {
    return {static_cast<int>(std::floor(g.x / radius_)), static_cast<int>(std::floor(g.y / radius_))};
  }
  float radius_;
  std::map<std::pair<int, int>, std::vector<vec3>> buckets_;
};

struct Axes {
  vec2 across, along;
};
Axes axesOf(const Rect& r) {
  const float rad = glm::radians(r.heading);
  return {{std::cos(rad), -std::sin(rad)}, {std::sin(rad), std::cos(rad)}};
}

bool raised(const Box& k) { return k.center.y + k.size.y * 0.5f > kRaisedTop; }

}  // namespace

std::vector<SlabEdges> slabEdges(const World& world) {
  RectIndex open;
  for (std::size_t i = 0; i < world.roads.size(); ++i) open.add(world.roadRect(static_cast<int>(i)));
  for (std::size_t i = 0; i < world.nodes.size(); ++i) open.add(world.junctionRect(static_cast<int>(i)));
  for (const Box& k : world.kerbs) {
    if (!raised(k)) open.add(footprint(k));
  }
  std::vector<SlabEdges> out;
  out.reserve(world.kerbs.size());
  for (const Box& k : world.kerbs) {
    SlabEdges e;
    e.raised = raised(k);
    if (e.raised) {
      const Rect r = footprint(k);
      const Axes a = axesOf(r);
      auto faces = [&](vec2 normal, vec2 tangent, float halfNormal, float halfTangent) {
        for (const float f : {-0.8f, -0.4f, 0.f, 0.4f, 0.8f}) {
          if (open.contains(r.center + normal * (halfNormal + 0.5f) + tangent * (halfTangent * f))) return true;
        }
        return false;
      };
      e.right = faces(a.across, a.along, r.half.x, r.half.y);
      e.left = faces(-a.across, a.along, r.half.x, r.half.y);
      e.front = faces(a.along, a.across, r.half.y, r.half.x);
      e.back = faces(-a.along, a.across, r.half.y, r.half.x);
    }
    out.push_back(e);
  }
  return out;
}

std::vector<Tree> streetTrees(const World& world, const std::vector<SlabEdges>& edges) {
  std::vector<vec3> places;  // people stand and walk near these
  for (const CityPlaces& c : world.cities) {
    for (const Place& p : {c.busStartSpwan, c.driverSpwan, c.pessengersSpwan}) places.push_back(p.position);
  }
  PointIndex posts(kClearOfPosts);
  for (const Place& l : world.lamps) posts.add(l.position);
  for (const Tree& t : world.trees) posts.add(t.position);
  RectIndex walls;
  for (const Box& b : world.buildings) walls.add(grown(footprint(b), kClearOfWalls));
  for (const Box& b : world.barriers) walls.add(grown(footprint(b), kClearOfWalls));
  // What World::onRoad(p, 1) answers, without a walk over every road for each tree.
  RectIndex roadsAndJunctions(1.f);
  for (std::size_t i = 0; i < world.roads.size(); ++i) roadsAndJunctions.add(world.roadRect(static_cast<int>(i)));
  for (std::size_t i = 0; i < world.nodes.size(); ++i) roadsAndJunctions.add(world.junctionRect(static_cast<int>(i)));

  auto clear = [&](vec3 p) {
    const vec2 g = ground(p);
    if (walls.contains(g) || roadsAndJunctions.contains(g)) return false;
    for (const vec3& q : places) {
      if (glm::length(ground(q) - g) < kClearOfPlaces) return false;
    }
    // Passengers wait and walk on the stop's own side of the street, beside and ahead of it.
    for (const Stop& s : world.stops) {
      const vec3 d = p - s.place.position;
      const vec3 ahead = headingVector(s.place.heading);
      const float side = glm::dot(d, rightOf(ahead)), along = glm::dot(d, ahead);
      if (side > 0.f && side < 25.f && std::fabs(along) < kClearOfPlaces) return false;
    }
    return !posts.anyWithin(g);
  };

  std::vector<Tree> out;
  for (std::size_t i = 0; i < world.kerbs.size() && i < edges.size(); ++i) {
    const SlabEdges& e = edges[i];
    if (!e.raised) continue;
    const Box& k = world.kerbs[i];
    const Rect r = footprint(k);
    const Axes a = axesOf(r);
    const float top = k.center.y + k.size.y * 0.5f;
    const District* d = world.districtAt(k.center);
    const bool snow = d && d->look == Look::Snow;
    // A row along each street side: `normal` points to the street, `tangent` runs along it.
    auto row = [&](vec2 normal, vec2 tangent, float halfNormal, float halfTangent) {
      const float inset = kPavementWidth + kTreeBehindPavement;
      if (halfNormal * 2.f < inset + 4.f || halfTangent * 2.f < 2.f * kCornerGap + kTreeSpacing) return;
      const float span = halfTangent * 2.f - 2.f * kCornerGap;
      const int count = static_cast<int>(span / kTreeSpacing) + 1;
      const float step = count > 1 ? span / static_cast<float>(count - 1) : 0.f;
      for (int n = 0; n < count; ++n) {
        const float t = -halfTangent + kCornerGap + step * static_cast<float>(n);
        const vec2 g = r.center + normal * (halfNormal - inset) + tangent * t;
        const vec3 p(g.x, top, g.y);
        if (!clear(p)) continue;
        const std::uint32_t h = scatterHash(static_cast<std::uint32_t>(out.size()) * 2654435761u + static_cast<std::uint32_t>(i));
        Tree tree;
        tree.position = p;
        tree.kind = snow ? "snowpine" : (h % 4u == 0u ? "pine" : "broadleaf");
        tree.height = 6.5f + 2.5f * static_cast<float>(h >> 8 & 255u) / 255.f;
        out.push_back(tree);
        posts.add(p);
      }
    };
    if (e.right) row(a.across, a.along, r.half.x, r.half.y);
    if (e.left) row(-a.across, a.along, r.half.x, r.half.y);
    if (e.front) row(a.along, a.across, r.half.y, r.half.x);
    if (e.back) row(-a.along, a.across, r.half.y, r.half.x);
  }
  return out;
}

}  // namespace content
