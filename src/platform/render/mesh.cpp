/*
 * Builds flat-shaded triangle meshes. The builders in meshes work out corner positions and uvs and
 * pass them, with an outward direction, to addFlatQuad or addFlatTriangle, which compute the
 * normal, settle the winding and append vertices and indices. A builder therefore only has to go
 * round each face in order, either way. Appending leaves the version alone, so a mesh altered
 * after upload also needs markChanged().
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/render_resource.h"
#include "platform/scene/check.h"

namespace eng {

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(nextRenderResourceId()) {}

glm::vec3 Mesh::boundsMin() const {
  if (vertices_.empty()) return glm::vec3(0.f);
  // Starts from a real vertex, since starting from zero would stretch the box to the origin for a
  // mesh lying away from it.
  glm::vec3 lo = vertices_.front().position;
  for (const Vertex& v : vertices_) lo = glm::min(lo, v.position);
  return lo;
}

glm::vec3 Mesh::boundsMax() const {
  if (vertices_.empty()) return glm::vec3(0.f);
  glm::vec3 hi = vertices_.front().position;
  for (const Vertex& v : vertices_) hi = glm::max(hi, v.position);
  return hi;
}

void Mesh::addFlatTriangle(const Vertex& a, const Vertex& b, const Vertex& c, glm::vec3 outward) {
  // The length of this cross product is twice the triangle's area, so it serves both to reject
  // slivers and to normalise.
  glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate: nothing to draw
  n /= len;
  const bool flip = glm::dot(n, outward) < 0.f;
  if (flip) n = -n;
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  // Swapping b and c reverses the winding to match the negated normal; each corner keeps its own
  // uv.
  for (const Vertex* v : {&a, flip ? &c : &b, flip ? &b : &c}) {
    Vertex copy = *v;
    copy.normal = n;
    vertices_.push_back(copy);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void Mesh::addFlatQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, glm::vec3 outward) {
  const glm::vec3 n1 = glm::cross(b.position - a.position, c.position - a.position);
  const glm::vec3 n2 = glm::cross(c.position - a.position, d.position - a.position);
  const float l1 = glm::length(n1), l2 = glm::length(n2);
  // The 0.99999 cosine allows about a quarter of a degree between the halves; beyond that they do
  // not share one normal.
  if (l1 < 1e-12f || l2 < 1e-12f || glm::dot(n1, n2) < 0.99999f * l1 * l2) {
    // Folded or partly degenerate: each half as its own face.
    addFlatTriangle(a, b, c, outward);
    addFlatTriangle(a, c, d, outward);
    return;
  }
  // Both halves share the four corners: a third fewer vertices for the renderer to transform.
  glm::vec3 n = glm::normalize(n1 + n2);
  const bool flip = glm::dot(n, outward) < 0.f;
  if (flip) n = -n;
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  // Swapping b and d reverses both triangles but keeps the a-c diagonal, so the same six indices
  // serve either way.
  for (const Vertex* v : {&a, flip ? &d : &b, &c, flip ? &b : &d}) {
    Vertex copy = *v;
    copy.normal = n;
    vertices_.push_back(copy);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

namespace meshes {

namespace {
constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// The upward normal is a placeholder that the addFlat methods overwrite.
Vertex vert(glm::vec3 p, glm::vec2 uv) { return Vertex{p, glm::vec3(0.f, 1.f, 0.f), uv}; }
}  // namespace

MeshPtr box(glm::vec3 size, std::string name) {
  auto mesh = std::make_shared<Mesh>(std::move(name));
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 up(0, 1, 0);
  // Each face: its normal n and tangents u (uv x) and v (uv y) with cross(u, v) along n;
  // side faces keep v up so pictures stand upright.
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
  for (const glm::vec3& n : normals) {
    glm::vec3 u, v;
    // Top and bottom need tangents of their own, as cross(up, n) is zero there.
    if (n.y > 0.5f) {
      u = {1, 0, 0};
      v = {0, 0, -1};
    } else if (n.y < -0.5f) {
      u = {1, 0, 0};
      v = {0, 0, 1};
    } else {
      u = glm::cross(up, n);
      v = up;
    }
    // The products are per component: for size (2, 4, 6) the +X face has c = (1, 0, 0), du = (0,
    // 0, -3) and dv = (0, 2, 0).
    const glm::vec3 c = n * h, du = u * h, dv = v * h;
    mesh->addFlatQuad(vert(c - du - dv, {0, 0}), vert(c + du - dv, {1, 0}), vert(c + du + dv, {1, 1}),
                      vert(c - du + dv, {0, 1}), n);
  }
  return mesh;
}

MeshPtr plane(float width, float depth, glm::vec2 uvRepeat, std::string name) {
  auto mesh = std::make_shared<Mesh>(std::move(name));
  const float x = width * 0.5f, z = depth * 0.5f;
  // Taken in this order the corners wind downwards, so the +Y outward makes addFlatQuad swap the
  // second and fourth.
  mesh->addFlatQuad(vert({-x, 0, -z}, {0, 0}), vert({x, 0, -z}, {uvRepeat.x, 0}), vert({x, 0, z}, uvRepeat),
                    vert({-x, 0, z}, {0, uvRepeat.y}), {0, 1, 0});
  return mesh;
}

MeshPtr cylinder(float radius, float height, int segments, std::string name) {
  ENG_CHECK(segments >= 3, "a cylinder needs at least 3 segments");
  auto mesh = std::make_shared<Mesh>(std::move(name));
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  auto ring = [&](int i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    return glm::vec3(std::sin(a) * radius, 0.f, std::cos(a) * radius);
  };
  for (int i = 0; i < segments; ++i) {
    const glm::vec3 p0 = ring(i), p1 = ring(i + 1);
    // The last segment ends at u = 1 instead of going back to the first corner's 0, which would
    // squeeze the whole texture backwards into it.
    const float u0 = static_cast<float>(i) / static_cast<float>(segments);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    const glm::vec3 out = (p0 + p1) * 0.5f;
    mesh->addFlatQuad(vert(p0 + glm::vec3(0, y0, 0), {u0, 0}), vert(p1 + glm::vec3(0, y0, 0), {u1, 0}),
                      vert(p1 + glm::vec3(0, y1, 0), {u1, 1}), vert(p0 + glm::vec3(0, y1, 0), {u0, 1}), out);
    auto capUv = [&](glm::vec3 p) { return glm::vec2(0.5f + 0.5f * p.x / radius, 0.5f + 0.5f * p.z / radius); };
    mesh->addFlatTriangle(vert({0, y1, 0}, {0.5f, 0.5f}), vert(p0 + glm::vec3(0, y1, 0), capUv(p0)),
                          vert(p1 + glm::vec3(0, y1, 0), capUv(p1)), {0, 1, 0});
    mesh->addFlatTriangle(vert({0, y0, 0}, {0.5f, 0.5f}), vert(p0 + glm::vec3(0, y0, 0), capUv(p0)),
                          vert(p1 + glm::vec3(0, y0, 0), capUv(p1)), {0, -1, 0});
  }
  return mesh;
}

MeshPtr capsule(float radius, float height, int segments, int rings, std::string name) {
  ENG_CHECK(segments >= 3 && rings >= 1, "a capsule needs at least 3 segments and 1 ring");
  auto mesh = std::make_shared<Mesh>(std::move(name));
  // Raising the height keeps half at zero or more, which the clamp further down relies on: radius
  // 0.5 with height 0.6 becomes a sphere of height 1.
  height = std::max(height, 2.f * radius);
  const float half = height * 0.5f - radius;  // centre of each cap's sphere
  // Profile from the bottom pole to the top pole: (height, ring radius).
  std::vector<glm::vec2> profile;
  // Both caps include their equator, so the band between the two equators is the straight wall.
  // With radius 0.5, height 2 and 3 rings there are 8 profile points and 7 bands, the wall running
  // from y = -0.5 to 0.5.
  for (int k = 0; k <= rings; ++k) {
    const float phi = -std::numbers::pi_v<float> * 0.5f * (1.f - static_cast<float>(k) / static_cast<float>(rings));
    profile.emplace_back(-half + radius * std::sin(phi), radius * std::cos(phi));
  }
  for (int k = 0; k <= rings; ++k) {
    const float phi = std::numbers::pi_v<float> * 0.5f * static_cast<float>(k) / static_cast<float>(rings);
    profile.emplace_back(half + radius * std::sin(phi), radius * std::cos(phi));
  }
  auto point = [&](std::size_t k, int i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    return glm::vec3(std::sin(a) * profile[k].y, profile[k].x, std::cos(a) * profile[k].y);
  };
  auto uv = [&](std::size_t k, int i) {
    return glm::vec2(static_cast<float>(i) / static_cast<float>(segments), (profile[k].x + height * 0.5f) / height);
  };
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    if (profile[k].x == profile[k + 1].x && profile[k].y == profile[k + 1].y) continue;  // the seam between caps
    for (int i = 0; i < segments; ++i) {
      const glm::vec3 a = point(k, i), b = point(k, i + 1), c = point(k + 1, i + 1), d = point(k + 1, i);
      const glm::vec3 centroid = (a + b + c + d) * 0.25f;
      // The nearest point on the segment between the cap centres: on the wall this makes out
      // horizontal, on a cap it points away from that cap's centre.
      const glm::vec3 axis(0.f, std::clamp(centroid.y, -half, half), 0.f);
      const glm::vec3 out = centroid - axis;
      mesh->addFlatQuad(vert(a, uv(k, i)), vert(b, uv(k, i + 1)), vert(c, uv(k + 1, i + 1)), vert(d, uv(k + 1, i)), out);
    }
  }
  return mesh;
}

}  // namespace meshes

}  // namespace eng
