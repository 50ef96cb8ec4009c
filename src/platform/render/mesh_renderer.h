#pragma once
// Draws a mesh with a shared material at its object's transform. Disabled, or on an inactive
// object, it is not drawn.
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/engine.h"

namespace eng {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const MeshPtr& mesh() const { return mesh_; }
  void setMesh(MeshPtr m) { mesh_ = std::move(m); }
  /// Shared with every renderer that holds the same material (copies share it too).
  const MaterialPtr& sharedMaterial() const { return material_; }
  void setSharedMaterial(MaterialPtr m) { material_ = std::move(m); }

  /// A plainer stand-in drawn instead once the mesh's bounds lie more than `metres` from the
  /// camera (far trees as bare crowns, far roofs without their clutter). None by default.
  void setFarMesh(MeshPtr far, float metres) {
    farMesh_ = std::move(far);
    farDistance_ = metres;
  }
  const MeshPtr& farMesh() const { return farMesh_; }
  float farDistance() const { return farDistance_; }

  /// Has something to draw and is enabled on an active object.
  bool visible() const { return mesh_ && material_ && isActiveAndEnabled(); }
  glm::mat4 modelMatrix() const { return transform().localToWorld(); }

 private:
  MeshPtr mesh_;
  MaterialPtr material_;
  MeshPtr farMesh_;
  float farDistance_ = 0.f;
};

}  // namespace eng
