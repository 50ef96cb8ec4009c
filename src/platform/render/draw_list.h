#pragma once
// What one camera draws this frame, worked out without any graphics API: what lies in view
// and is big enough to see, which meshes stand in for far ones, which renderers share one
// instanced draw, and in what order the draws go. The shell only sends the list to GL.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/frame_lighting.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {

class Camera;
class MeshRenderer;
class Scene;

/// One draw call: a mesh in one material at `modelCount` places (models[firstModel...]).
struct DrawItem {
  /// The renderer's own handle (the shell keeps GPU copies by it); valid for this frame.
  const MeshPtr* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t firstModel = 0;
  std::uint32_t modelCount = 0;
  /// Opaque draws go in increasing key: nearest member first, ties in order of appearance.
  std::uint64_t sortKey = 0;
};

/// Pixels of the render target, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct CameraDrawList {
  PixelRect viewport;
  /// Clear the viewport's colour to `background` (else only its depth).
  bool clearColour = true;
  Color background;
  /// Drawn after the opaque items, where nothing covers the far plane; null for none.
  const Material* sky = nullptr;
  FrameLighting lighting;
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  std::vector<glm::mat4> models;
  /// Depth-tested and written, nearest first.
  std::vector<DrawItem> opaque;
  /// Blended, one renderer each in the scene's order: depth-tested, not written.
  std::vector<DrawItem> transparent;
  /// Blended over everything, one renderer each in the scene's order.
  std::vector<DrawItem> overlays;
  /// Renderers left out: outside the view, or specks too small to see.
  std::size_t culled = 0;
};

/// Builds draw lists, keeping where each still renderer stands between frames: while neither
/// its transforms nor its mesh change, the city's thousands of still pieces cost a lookup a
/// frame, not a walk up their parents' matrices.
class DrawListBuilder {
 public:
  /// Renderers whose bounds would cover fewer pixels than this across are left out: a far car
  /// or passenger is a speck in the fog, and each still costs a draw's worth of vertex work.
  static constexpr float kSmallestDrawnPixels = 2.f;

  /// Fills `out` (its storage reused) with what `camera` sees of `scene` in a target of
  /// `targetWidth` x `targetHeight` pixels.
  void build(const Scene& scene, const Camera& camera, int targetWidth, int targetHeight, CameraDrawList& out);
  /// Call once a frame, after its lists: forgets now and then what is gone from the scene.
  void endFrame();
  /// Where `renderer` stands now, in world space; for drawing without a list.
  const glm::mat4& modelOf(const MeshRenderer& renderer) { return placement(renderer).model; }

 private:
  struct Placement {
    std::uint64_t pose = 0, mesh = 0, meshVersion = 0;
    glm::mat4 model{1.f};
    BoundingSphere bounds;
    std::uint32_t seen = 0;  // frame last looked at, to forget renderers that are gone
  };
  // Keyed by address only to find the entry; the pose stamp (newer for every transform made or
  // moved) and the mesh tell whether it still holds.
  const Placement& placement(const MeshRenderer& renderer);
  struct MeshBounds {
    std::uint64_t version = 0;
    BoundingSphere sphere;
    std::weak_ptr<const Mesh> owner;  // forgotten once the mesh is gone
  };
  const BoundingSphere& boundsOf(const MeshPtr& mesh);

  struct BatchKey {
    const Mesh* mesh;
    const Material* material;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
      return std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material);
    }
  };
  struct Member {
    std::uint32_t batch;
    const glm::mat4* model;
  };

  std::unordered_map<const MeshRenderer*, Placement> placements_;
  std::unordered_map<std::uint64_t, MeshBounds> bounds_;
  // Scratch kept between frames so building a list allocates nothing once warm.
  std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash> batchOf_;
  std::vector<Member> members_;
  std::vector<float> nearest_;
  std::uint32_t frame_ = 1;
  int framesSincePurge_ = 0;
};

}  // namespace eng
