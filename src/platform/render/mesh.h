#pragma once
// Triangle meshes made in code. Every builder gives flat normals (no vertex is shared between
// faces of different direction), uvs, and triangles whose cross(b - a, c - a) points along the
// outward normal. Sizes are metres; meshes are centred on their origin.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Vertex {
  glm::vec3 position{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  glm::vec2 uv{0.f};
};

class Mesh {
 public:
  explicit Mesh(std::string name = {});

  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }
  /// Bumped by markChanged(); the shell re-uploads when it differs from its copy.
  std::uint64_t version() const { return version_; }
  void markChanged() { ++version_; }

  std::vector<Vertex>& vertices() { return vertices_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  /// Three per triangle.
  std::vector<std::uint32_t>& indices() { return indices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangleCount() const { return indices_.size() / 3; }

  /// Smallest box around every vertex (both zero for an empty mesh).
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

  /// Appends one triangle with its own three vertices and the face normal, wound so that its
  /// normal points to the side of `outward` (a direction, not a point).
  void addFlatTriangle(const Vertex& a, const Vertex& b, const Vertex& c, glm::vec3 outward);
  /// Two flat triangles a-b-c and a-c-d (corners in order around the quad), sharing their
  /// corners when they lie in one plane facing one way.
  void addFlatQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, glm::vec3 outward);

 private:
  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

using MeshPtr = std::shared_ptr<Mesh>;

namespace meshes {

/// A box of `size` (full edge lengths); each face's uv runs 0..1, upright on the side faces.
MeshPtr box(glm::vec3 size = glm::vec3(1.f), std::string name = "box");
/// A flat rectangle in the XZ plane facing +Y; uv u along +X and v along +Z run 0..`uvRepeat`.
MeshPtr plane(float width = 10.f, float depth = 10.f, glm::vec2 uvRepeat = glm::vec2(1.f), std::string name = "plane");
/// An upright cylinder of full `height` with `segments` sides (at least 3) and flat caps.
MeshPtr cylinder(float radius = 0.5f, float height = 2.f, int segments = 12, std::string name = "cylinder");
/// An upright capsule of full `height` (caps included; at least 2 x radius), `segments` around
/// (at least 3) and `rings` bands per cap (at least 1).
MeshPtr capsule(float radius = 0.5f, float height = 2.f, int segments = 12, int rings = 3, std::string name = "capsule");

}  // namespace meshes

}  // namespace eng
