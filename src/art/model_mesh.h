#pragma once
// Gathers flat-shaded parts into one mesh, so a whole model (or a whole block of street
// furniture) is one draw. Parts are painted with a palette cell: every vertex of a part gets
// that cell's uv, and one palette material then shows many flat colours. Textured parts
// (facades, road surfaces, pavements) take their uvs from world metres instead.
#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace content {

/// Faces of a box, for per-face paint and for leaving faces out.
enum BoxFace : unsigned {
  kFaceRight = 1u << 0,    ///< +X
  kFaceLeft = 1u << 1,     ///< -X
  kFaceTop = 1u << 2,      ///< +Y
  kFaceBottom = 1u << 3,   ///< -Y
  kFaceFront = 1u << 4,    ///< +Z
  kFaceBack = 1u << 5,     ///< -Z
  kAllFaces = 63u,
  kSideFaces = kFaceRight | kFaceLeft | kFaceFront | kFaceBack,
};

/// Where one model's triangles lie inside a merged mesh: a run of its index list (a lamp among
/// a street's furniture), so that one model can be taken out of the merge later.
struct MeshSpan {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

/// The triangles of `span` as a mesh of their own, moved by -`origin` so that an object standing
/// at `origin` draws them where they were. An out-of-range span gives what lies in range.
eng::MeshPtr meshOfSpan(const eng::Mesh& merged, MeshSpan span, glm::vec3 origin);
/// A new mesh (a new id, so the copy the merge was made into keeps its own) equal to `merged`
/// but with the triangles of `span` folded to nothing: they are drawn no more.
eng::MeshPtr meshWithout(const eng::Mesh& merged, MeshSpan span);

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name = {});

  /// Frame of the parts that follow: a rigid placement, optionally uniformly scaled.
  void setFrame(const glm::mat4& frame);
  const glm::mat4& frame() const { return frame_; }
  /// A frame standing at `position` turned to `headingDeg` (0 faces +Z, 90 faces +X).
  static glm::mat4 placement(glm::vec3 position, float headingDeg, float scale = 1.f);

  /// An axis-aligned box (in the current frame) painted one colour.
  void box(glm::vec3 center, glm::vec3 size, glm::vec2 paint, unsigned faces = kAllFaces);
  /// Per-face paint in the order +X, -X, +Y, -Y, +Z, -Z.
  void box(glm::vec3 center, glm::vec3 size, const std::array<glm::vec2, 6>& paint, unsigned faces = kAllFaces);
  /// A box whose faces are textured in metres: side faces run u along the face and v up from
  /// `v0` (a building's base), the top and bottom take world x and z. `metresPerTile` sets the
  /// repeat (a material's texture scale may repeat it further).
  void texturedBox(glm::vec3 center, glm::vec3 size, float metresPerTile, unsigned faces = kAllFaces, float v0 = 0.f);
  /// A flat rectangle facing +Y at height `y`, textured with world x and z divided by
  /// `metresPerTile` (so neighbouring pieces join without a seam).
  void groundQuad(glm::vec2 min, glm::vec2 max, float y, float metresPerTile);
  /// The same, as an oriented rectangle (centre, half size across and along, heading).
  void groundRect(glm::vec2 center, glm::vec2 half, float headingDeg, float y, float metresPerTile);
  /// A painted flat rectangle facing +Y (road paint, chevrons).
  void flatRect(glm::vec2 center, glm::vec2 half, float headingDeg, float y, glm::vec2 paint);

  /// An upright prism with `segments` sides standing on `base`.
  void cylinder(glm::vec3 base, float radius, float height, int segments, glm::vec2 paint, bool caps = true);
  /// A prism lying along X (wheels, axles) centred on `center`: sides one paint, caps another.
  void cylinderX(glm::vec3 center, float radius, float width, int segments, glm::vec2 sidePaint, glm::vec2 capPaint);
  /// An upright cone (a pyramid of `segments` sides) standing on `base`.
  void cone(glm::vec3 base, float radius, float height, int segments, glm::vec2 paint, bool bottom = true);
  /// A faceted ball (an octahedron stretched to `radii`), for tree crowns and heads.
  void blob(glm::vec3 center, glm::vec3 radii, glm::vec2 paint);
  /// One flat triangle or quad; the face looks towards `outward`.
  void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 paint, glm::vec3 outward);
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 paint, glm::vec3 outward);
  /// A quad with its own uvs at its corners a, b, c, d.
  void texturedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const std::array<glm::vec2, 4>& uvs,
                    glm::vec3 outward) {
    face({a, b, c, d}, uvs, outward);
  }
  /// A quad seen from both sides (glass, thin signs).
  void doubleQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 paint);

  bool empty() const { return mesh_->indices().empty(); }
  std::size_t triangleCount() const { return mesh_->triangleCount(); }
  /// Indices gathered so far: a model's MeshSpan starts here before it is painted.
  std::uint32_t indexCount() const { return static_cast<std::uint32_t>(mesh_->indices().size()); }
  /// The mesh gathered so far; the builder starts over with a fresh one.
  eng::MeshPtr finish();

 private:
  void face(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uvs, glm::vec3 outward);
  glm::vec3 at(glm::vec3 p) const;
  glm::vec3 dir(glm::vec3 d) const;

  std::string name_;
  eng::MeshPtr mesh_;
  glm::mat4 frame_{1.f};
  glm::mat3 turn_{1.f};
};

}  // namespace content
