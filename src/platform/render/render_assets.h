#pragma once
// Named meshes, materials, textures and render targets, so scene data and the shell refer to
// the same resources by the same names. A name holds one resource of each kind; adding under a
// taken name replaces the old one.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace eng {

/// Names of the resources installDefaults() provides.
namespace builtin {
inline constexpr const char* kAsphalt = "asphalt";
inline constexpr const char* kSnowyAsphalt = "asphalt_snow";
inline constexpr const char* kGrass = "grass";
inline constexpr const char* kSnow = "snow";
/// Facades are "facade_0" .. "facade_<kFacadeCount - 1>".
inline constexpr int kFacadeCount = 6;
inline constexpr const char* kBlack = "black";
inline constexpr const char* kWhite = "white";
inline constexpr const char* kDisc = "disc";
inline constexpr const char* kArrow = "arrow";
inline constexpr const char* kBox = "box";
inline constexpr const char* kPlane = "plane";
inline constexpr const char* kCylinder = "cylinder";
inline constexpr const char* kCapsule = "capsule";
std::string facadeName(int variant);
}  // namespace builtin

class RenderAssets {
 public:
  MeshPtr addMesh(MeshPtr m);
  MaterialPtr addMaterial(MaterialPtr m);
  TexturePtr addTexture(TexturePtr t);
  RenderTargetPtr addRenderTarget(RenderTargetPtr t);

  /// Empty when nothing has that name.
  MeshPtr mesh(const std::string& name) const;
  MaterialPtr material(const std::string& name) const;
  TexturePtr texture(const std::string& name) const;
  RenderTargetPtr renderTarget(const std::string& name) const;

  const std::map<std::string, TexturePtr>& textures() const { return textures_; }
  /// Asks for `mesh` to be put on the GPU ahead of the scene that will draw it (the renderer
  /// takes a few a frame). Held weakly: a mesh nobody keeps by then is skipped.
  void uploadAhead(const MeshPtr& mesh) {
    if (mesh) meshesAhead_.push_back(mesh);
  }
  /// The next mesh asked for ahead that still lives, taken off the list; empty when none is left.
  MeshPtr takeMeshAhead() {
    while (!meshesAhead_.empty()) {
      MeshPtr next = meshesAhead_.front().lock();
      meshesAhead_.pop_front();
      if (next) return next;
    }
    return nullptr;
  }
  const std::map<std::string, RenderTargetPtr>& renderTargets() const { return targets_; }

  /// Adds the built-in textures (road, roadside, facades, black, white, icons) and unit
  /// meshes (box, plane, cylinder, capsule) under their builtin names.
  void installDefaults();

 private:
  std::map<std::string, MeshPtr> meshes_;
  std::map<std::string, MaterialPtr> materials_;
  std::map<std::string, TexturePtr> textures_;
  std::map<std::string, RenderTargetPtr> targets_;
  std::deque<std::weak_ptr<Mesh>> meshesAhead_;
};

}  // namespace eng
