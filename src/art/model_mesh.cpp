/*
 * Turns simple shapes into triangles of one mesh, and cuts models out of a merged mesh by index
 * span. The shapes end in face() or triangle(), which put corners through the current frame and
 * outward directions through its rotation, so setFrame() affects just the shapes added after it.
 * finish() hands the mesh over and starts an empty one, leaving the frame as it was. meshOfSpan()
 * copies a span's triangles into a mesh of their own, while meshWithout() copies the whole mesh
 * with that span blanked.
 */
#include "art/model_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace content {

namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// The up normal is the same for every shape; which way a shape faces goes to the mesh separately,
// as the outward argument of the addFlat calls.
eng::Vertex vert(glm::vec3 p, glm::vec2 uv) { return eng::Vertex{p, glm::vec3(0.f, 1.f, 0.f), uv}; }

// The six faces of a unit box: outward normal and the two tangents (u across, v up the face).
struct FaceAxes {
  glm::vec3 n, u, v;
};
// The row order fixes the bit of a face in a `faces` mask and its place in a six-paint array: +X
// is bit 0, +Y is bit 2. In each row u cross v equals n, so the corners built from them run
// counter-clockwise seen from outside.
constexpr FaceAxes kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // +X
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // -X
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // +Y
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // -Y
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   // +Z
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, // -Z
};

}  // namespace

// mesh_ takes its name from name_, as the argument has been moved from by then, so name_ must be
// declared before mesh_.
MeshBuilder::MeshBuilder(std::string name) : name_(std::move(name)), mesh_(std::make_shared<eng::Mesh>(name_)) {}

// Replaces the old frame rather than adding to it. The frame needs one scale for all axes, because
// just the first column's length is divided out: at scale 2 that length is 2 and turn_ becomes a
// plain rotation.
void MeshBuilder::setFrame(const glm::mat4& frame) {
  frame_ = frame;
  turn_ = glm::mat3(frame);
  // Keep directions unit length under a uniformly scaled frame.
  const float s = glm::length(turn_[0]);
  // A frame scaled to almost nothing skips the division, which could otherwise give infinities or
  // NaN.
  if (s > 1e-6f) turn_ /= s;
}

// A point is scaled first, then turned, then moved, so `position` is not affected by the scale. A
// heading of 90 turns +Z to +X.
glm::mat4 MeshBuilder::placement(glm::vec3 position, float headingDeg, float scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), position);
  m = glm::rotate(m, glm::radians(headingDeg), glm::vec3(0, 1, 0));
  return glm::scale(m, glm::vec3(scale));
}

glm::vec3 MeshBuilder::at(glm::vec3 p) const { return glm::vec3(frame_ * glm::vec4(p, 1.f)); }
glm::vec3 MeshBuilder::dir(glm::vec3 d) const { return turn_ * d; }

// Corners go in order round the quad, each with the uv of the same index. They come in the shape's
// own space, and the frame is applied here, so callers must not apply it beforehand.
void MeshBuilder::face(const std::array<glm::vec3, 4>& c, const std::array<glm::vec2, 4>& uv, glm::vec3 outward) {
  mesh_->addFlatQuad(vert(at(c[0]), uv[0]), vert(at(c[1]), uv[1]), vert(at(c[2]), uv[2]), vert(at(c[3]), uv[3]),
                     dir(outward));
}

void MeshBuilder::box(glm::vec3 center, glm::vec3 size, glm::vec2 paint, unsigned faces) {
  box(center, size, {paint, paint, paint, paint, paint, paint}, faces);
}

void MeshBuilder::box(glm::vec3 center, glm::vec3 size, const std::array<glm::vec2, 6>& paint, unsigned faces) {
  const glm::vec3 h = size * 0.5f;
  for (int f = 0; f < 6; ++f) {
    // A mask of 59, which is all six bits (63) less bit 2 (4), leaves out the top.
    if (!(faces & (1u << f))) continue;
    const FaceAxes& a = kFaces[f];
    // n, u and v each have one non-zero axis, so multiplying by h picks that half size. For size
    // (2, 4, 6) the +X face sits 1 from the center and reaches 3 along Z and 2 along Y.
    const glm::vec3 c = center + a.n * h, du = a.u * h, dv = a.v * h;
    const glm::vec2 p = paint[f];
    face({c - du - dv, c + du - dv, c + du + dv, c - du + dv}, {p, p, p, p}, a.n);
  }
}

void MeshBuilder::texturedBox(glm::vec3 center, glm::vec3 size, float metresPerTile, unsigned faces, float v0) {
  const glm::vec3 h = size * 0.5f;
  const float k = 1.f / metresPerTile;
  for (int f = 0; f < 6; ++f) {
    if (!(faces & (1u << f))) continue;
    const FaceAxes& a = kFaces[f];
    const glm::vec3 c = center + a.n * h, du = a.u * h, dv = a.v * h;
    const std::array<glm::vec3, 4> q = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
    std::array<glm::vec2, 4> uv;
    // Top and bottom take their uv from the framed x and z, so the texture runs on from one box to
    // its neighbour.
    if (a.n.y != 0.f) {
      for (int i = 0; i < 4; ++i) {
        const glm::vec3 w = at(q[static_cast<std::size_t>(i)]);
        uv[static_cast<std::size_t>(i)] = glm::vec2(w.x, w.z) * k;
      }
    } else {
      // Along the face from its left edge, up from the base.
      const float width = glm::length(du) * 2.f;
      // v is 0 at height v0, so boxes stacked with the same v0 continue one pattern. With 2 metres
      // per tile, v0 = 0 and a side 6 wide from y 0 to 3, u runs 0 to 3 and v 0 to 1.5. These
      // lengths are taken before the frame, so its scale stretches the tiles.
      const float bottom = (center.y - h.y - v0) * k, top = (center.y + h.y - v0) * k;
      uv = {glm::vec2(0, bottom), glm::vec2(width * k, bottom), glm::vec2(width * k, top), glm::vec2(0, top)};
    }
    face(q, uv, a.n);
  }
}

void MeshBuilder::groundQuad(glm::vec2 min, glm::vec2 max, float y, float metresPerTile) {
  groundRect((min + max) * 0.5f, (max - min) * 0.5f, 0.f, y, metresPerTile);
}

void MeshBuilder::groundRect(glm::vec2 center, glm::vec2 half, float headingDeg, float y, float metresPerTile) {
  const float r = glm::radians(headingDeg);
  // These match the rotation in placement(). At heading 90 `across` is (0, 0, -1) and `along` is
  // (1, 0, 0), so half.y then reaches along X.
  const glm::vec3 across(std::cos(r), 0, -std::sin(r)), along(std::sin(r), 0, std::cos(r));
  const glm::vec3 c(center.x, y, center.y);
  const std::array<glm::vec3, 4> q = {c - across * half.x - along * half.y, c + across * half.x - along * half.y,
                                      c + across * half.x + along * half.y, c - across * half.x + along * half.y};
  std::array<glm::vec2, 4> uv;
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec3 w = at(q[i]);
    // Taken from the framed position, so rectangles of different headings share one texture grid.
    // At 4 metres per tile a corner at x 10, z 6 gets (2.5, 1.5).
    uv[i] = glm::vec2(w.x, w.z) / metresPerTile;
  }
  face(q, uv, {0, 1, 0});
}

void MeshBuilder::flatRect(glm::vec2 center, glm::vec2 half, float headingDeg, float y, glm::vec2 paint) {
  const float r = glm::radians(headingDeg);
  const glm::vec3 across(std::cos(r), 0, -std::sin(r)), along(std::sin(r), 0, std::cos(r));
  const glm::vec3 c(center.x, y, center.y);
  face({c - across * half.x - along * half.y, c + across * half.x - along * half.y, c + across * half.x + along * half.y,
        c - across * half.x + along * half.y},
       {paint, paint, paint, paint}, {0, 1, 0});
}

// `base` is the center of the bottom, and angle 0 points to +Z. Fewer than 3 segments would
// enclose nothing, so 3 is the least.
void MeshBuilder::cylinder(glm::vec3 base, float radius, float height, int segments, glm::vec2 paint, bool caps) {
  segments = std::max(3, segments);
  const glm::vec3 up(0, height, 0);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 p0 = base + glm::vec3(std::sin(a0), 0, std::cos(a0)) * radius;
    const glm::vec3 p1 = base + glm::vec3(std::sin(a1), 0, std::cos(a1)) * radius;
    // A flat side faces the middle of its arc: with 4 segments the first spans 0 to 90 degrees and
    // faces 45.
    const float mid = (a0 + a1) * 0.5f;
    quad(p0, p1, p1 + up, p0 + up, paint, {std::sin(mid), 0, std::cos(mid)});
    if (caps) {
      triangle(base + up, p0 + up, p1 + up, paint, {0, 1, 0});
      triangle(base, p1, p0, paint, {0, -1, 0});
    }
  }
}

// Lies along X with `center` in its middle, unlike cylinder(), which stands on its base. Both caps
// are always added.
void MeshBuilder::cylinderX(glm::vec3 center, float radius, float width, int segments, glm::vec2 sidePaint,
                            glm::vec2 capPaint) {
  segments = std::max(3, segments);
  const glm::vec3 half(width * 0.5f, 0, 0);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 r0(0, std::sin(a0) * radius, std::cos(a0) * radius);
    const glm::vec3 r1(0, std::sin(a1) * radius, std::cos(a1) * radius);
    const float mid = (a0 + a1) * 0.5f;
    quad(center - half + r0, center + half + r0, center + half + r1, center - half + r1, sidePaint,
         {0, std::sin(mid), std::cos(mid)});
    triangle(center + half, center + half + r0, center + half + r1, capPaint, {1, 0, 0});
    triangle(center - half, center - half + r1, center - half + r0, capPaint, {-1, 0, 0});
  }
}

void MeshBuilder::cone(glm::vec3 base, float radius, float height, int segments, glm::vec2 paint, bool bottom) {
  segments = std::max(3, segments);
  const glm::vec3 tip = base + glm::vec3(0, height, 0);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 p0 = base + glm::vec3(std::sin(a0), 0, std::cos(a0)) * radius;
    const glm::vec3 p1 = base + glm::vec3(std::sin(a1), 0, std::cos(a1)) * radius;
    const float mid = (a0 + a1) * 0.5f;
    // Outward and a little up, as the slanted face is.
    const glm::vec3 out = glm::normalize(glm::vec3(std::sin(mid) * height, radius, std::cos(mid) * height));
    // With radius 3 and height 4, `out` is 0.8 outward and 0.6 up, square to a slant that goes 3
    // in and 4 up.
    triangle(p0, p1, tip, paint, out);
    if (bottom) triangle(base, p1, p0, paint, {0, -1, 0});
  }
}

// An eight-sided solid: each edge of the four-point ring is joined once to the top point and once
// to the bottom one.
void MeshBuilder::blob(glm::vec3 center, glm::vec3 radii, glm::vec2 paint) {
  const glm::vec3 px = center + glm::vec3(radii.x, 0, 0), nx = center - glm::vec3(radii.x, 0, 0);
  const glm::vec3 py = center + glm::vec3(0, radii.y, 0), ny = center - glm::vec3(0, radii.y, 0);
  const glm::vec3 pz = center + glm::vec3(0, 0, radii.z), nz = center - glm::vec3(0, 0, radii.z);
  const glm::vec3 ring[4] = {px, pz, nx, nz};
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 a = ring[i], b = ring[(i + 1) % 4];
    // Measured from the center, so it points away from the body wherever the blob stands. For
    // radii of 2 the first upper triangle gets (1, 2, 1), which is not of unit length.
    const glm::vec3 mid = (a + b) * 0.5f - center;
    triangle(a, b, py, paint, mid + glm::vec3(0, radii.y, 0));
    triangle(b, a, ny, paint, mid - glm::vec3(0, radii.y, 0));
  }
}

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 paint, glm::vec3 outward) {
  mesh_->addFlatTriangle(vert(at(a), paint), vert(at(b), paint), vert(at(c), paint), dir(outward));
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 paint, glm::vec3 outward) {
  face({a, b, c, d}, {paint, paint, paint, paint}, outward);
}

void MeshBuilder::doubleQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 paint) {
  // a, b and c must not lie on one line, or the cross product is zero and neither side has a
  // direction.
  const glm::vec3 n = glm::cross(b - a, c - a);
  quad(a, b, c, d, paint, n);
  quad(a, b, c, d, paint, -n);
}

namespace {
/// The part of `span` that lies inside `mesh`'s index list, whole triangles only.
std::pair<std::size_t, std::size_t> clampedSpan(const eng::Mesh& mesh, MeshSpan span) {
  // With 100 indices, `size` is 99, and a span starting at 10 with count 8 becomes 9 to 15.
  // `first` is limited before the subtraction, so `size - first` cannot wrap; a span starting past
  // the end comes out empty.
  const std::size_t size = mesh.indices().size() - mesh.indices().size() % 3;
  const std::size_t first = std::min<std::size_t>(span.firstIndex - span.firstIndex % 3, size);
  const std::size_t count = std::min<std::size_t>(span.indexCount - span.indexCount % 3, size - first);
  return {first, first + count};
}
}  // namespace

eng::MeshPtr meshOfSpan(const eng::Mesh& merged, MeshSpan span, glm::vec3 origin) {
  auto out = std::make_shared<eng::Mesh>(merged.name() + " part");
  const auto [from, to] = clampedSpan(merged, span);
  const auto& indices = merged.indices();
  const auto& vertices = merged.vertices();
  // A model's vertices follow each other in the merge; copy the run its triangles use.
  std::uint32_t low = UINT32_MAX, high = 0;
  for (std::size_t i = from; i < to; ++i) {
    // An index beyond the vertices ends the copy with an empty mesh, not a null pointer.
    if (indices[i] >= vertices.size()) return out;
    low = std::min(low, indices[i]);
    high = std::max(high, indices[i]);
  }
  if (from == to) return out;
  // The whole run from low to high is copied, so vertices in between that the span does not use
  // come along too. Subtracting `origin` makes that point the new mesh's zero.
  for (std::uint32_t v = low; v <= high; ++v) {
    eng::Vertex moved = vertices[v];
    moved.position -= origin;
    out->vertices().push_back(moved);
  }
  // Indices shift down with the copied run: 120, 121, 122 with low 120 become 0, 1, 2.
  for (std::size_t i = from; i < to; ++i) out->indices().push_back(indices[i] - low);
  return out;
}

// Works on a copy and keeps the index list at its full length, so the spans of the other models
// still fit the result. Removing the indices would shift every span after this one.
eng::MeshPtr meshWithout(const eng::Mesh& merged, MeshSpan span) {
  auto out = std::make_shared<eng::Mesh>(merged.name());
  out->vertices() = merged.vertices();
  out->indices() = merged.indices();
  const auto [from, to] = clampedSpan(merged, span);
  // Each triangle becomes three times its first corner: no area, nothing drawn.
  for (std::size_t i = from; i < to; i += 3) out->indices()[i + 1] = out->indices()[i + 2] = out->indices()[i];
  return out;
}

eng::MeshPtr MeshBuilder::finish() {
  eng::MeshPtr out = std::move(mesh_);
  // A fresh mesh under the same name is needed at once, as the move left mesh_ null and the next
  // shape would write through it.
  mesh_ = std::make_shared<eng::Mesh>(name_);
  return out;
}

}  // namespace content
