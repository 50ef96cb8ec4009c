#pragma once
// Draws the scene's render model: every enabled camera in depth order, into the window or its
// render target, the sky behind, lit meshes, then transparent ones. GPU copies of meshes,
// textures and render targets are cached by id and refreshed when their version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"
#include "shell/gl_api.h"
#include "shell/mesh_pipeline.h"

namespace shell {

class SceneRenderer {
 public:
  explicit SceneRenderer(const Gl& gl) : gl_(gl), meshes_(gl) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(bool gles, std::string& error);
  /// Draws every camera of `scene`; the screen's cameras draw into `screen` (0: the window),
  /// `width` x `height` pixels.
  void render(eng::Scene& scene, int width, int height, GLuint screen = 0);

  /// GL texture of a named sprite (a texture or a render target of the render assets), 0 if none.
  GLuint spriteTexture(const eng::RenderAssets& assets, const std::string& name);
  GLuint texture(const eng::Texture& texture);
  std::size_t drawCallsLastFrame() const { return drawCalls_; }
  /// Renderers left out last frame: outside their camera's view, or specks too small to see.
  std::size_t culledLastFrame() const { return culled_; }
  /// Meshes with a GPU copy.
  std::size_t meshesOnGpu() const { return meshCache_.size(); }

 private:
  struct CachedMesh {
    std::uint64_t version = 0;
    GpuMesh gpu;
    eng::BoundingSphere bounds;
    std::weak_ptr<const eng::Mesh> owner;  // the GPU copy goes once the mesh does
  };
  const CachedMesh& cachedMesh(const eng::MeshPtr& mesh);
  /// Frees the GPU copies of meshes nothing holds any more (a scene's own meshes after it is
  /// replaced), so scene loads do not pile them up.
  void releaseDeadMeshes();
  /// Where a renderer's mesh stood when last looked at: kept while neither its transforms nor
  /// its mesh change, so the city's thousands of still pieces cost a lookup a frame, not a
  /// walk up their parents' matrices. Keyed by address only to find the entry; the pose stamp
  /// (newer for every transform made or moved) and the mesh tell whether it still holds.
  struct Placement {
    std::uint64_t pose = 0, mesh = 0, meshVersion = 0;
    glm::mat4 model{1.f};
    eng::BoundingSphere bounds;
    std::uint32_t seen = 0;  // frame last looked at, to forget renderers that are gone
  };
  const Placement& placement(const eng::MeshRenderer& renderer);
  struct CachedTexture {
    std::uint64_t version = 0;
    GLuint id = 0;
  };
  struct CachedTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
  };
  const CachedTarget& target(const eng::RenderTarget& target);
  void drawCamera(eng::Scene& scene, const eng::Camera& camera, int width, int height, GLuint screen);
  void drawSky(const eng::Camera& camera, const eng::Material& sky);

  const Gl& gl_;
  MeshPipeline meshes_;
  GLuint skyProgram_ = 0;
  GLint skyInverse_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skyTint_ = -1;
  GLuint skyVao_ = 0;
  std::unordered_map<std::uint64_t, CachedMesh> meshCache_;
  std::unordered_map<std::uint64_t, CachedTexture> textureCache_;
  std::unordered_map<const eng::MeshRenderer*, Placement> placements_;
  std::uint32_t frame_ = 0;
  std::unordered_map<std::uint64_t, CachedTarget> targetCache_;
  std::size_t drawCalls_ = 0;
  std::size_t culled_ = 0;
  int framesSincePurge_ = 0;
};

}  // namespace shell
