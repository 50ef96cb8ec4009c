#pragma once
// Draws the scene's render model: every enabled camera in depth order, into the window or its
// render target. What each camera draws comes from its draw list (eng::DrawListBuilder); this
// sends the list to GL: opaque meshes nearest first, the sky where nothing covers it, then
// transparent ones and overlays. GPU copies of meshes, textures and render targets are cached
// by id and refreshed when their version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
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
  explicit SceneRenderer(const Gl& gl) : gl_(gl), meshes_(gl), sky_(gl), skyCount_(gl) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(bool gles, std::string& error);
  /// The overdraw view: each fragment counts one layer (see overdraw.h) instead of being shaded.
  void setCountingLayers(bool on) {
    countLayers_ = on;
    meshes_.setCountingLayers(on);
  }
  /// Draws every camera of `scene`; the screen's cameras draw into `screen` (0: the window),
  /// `width` x `height` pixels.
  void render(eng::Scene& scene, int width, int height, GLuint screen = 0);

  /// Uploads every named texture not on the GPU yet (the game's art is made while the title
  /// card shows), then the meshes asked for ahead, within a budget: a scene's first frame then
  /// finds them there.
  void uploadAhead(eng::RenderAssets& assets);
  /// GL texture of a named sprite (a texture or a render target of the render assets), 0 if none.
  GLuint spriteTexture(const eng::RenderAssets& assets, const std::string& name);
  GLuint texture(const eng::Texture& texture);
  std::size_t drawCallsLastFrame() const { return drawCalls_; }
  /// Renderers left out last frame: outside their camera's view, or specks too small to see.
  std::size_t culledLastFrame() const { return culled_; }
  /// Opaque triangles sent last frame, instances counted (what the driver bins and holds).
  std::size_t trianglesLastFrame() const { return triangles_; }
  /// Meshes with a GPU copy.
  std::size_t meshesOnGpu() const { return meshCache_.size(); }

 private:
  struct CachedMesh {
    std::uint64_t version = 0;
    GpuMesh gpu;
    std::weak_ptr<const eng::Mesh> owner;  // the GPU copy goes once the mesh does
  };
  const CachedMesh& cachedMesh(const eng::MeshPtr& mesh);
  /// Frees the GPU copies of meshes nothing holds any more (a scene's own meshes after it is
  /// replaced), so scene loads do not pile them up.
  void releaseDeadMeshes();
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
  CachedTarget makeTarget(int width, int height);
  void releaseTarget(CachedTarget& target);
  void warmUp(GLuint texture);
  void submit(const eng::CameraDrawList& list, bool toScreen);
  void drawBlended(const eng::CameraDrawList& list, const std::vector<eng::DrawItem>& items);
  void drawSky(const eng::CameraDrawList& list);

  const Gl& gl_;
  MeshPipeline meshes_;
  GlProgram sky_;
  GlProgram skyCount_;  // the sky's pixels as one layer, for the overdraw view
  GLint skyCountInverse_ = -1;
  bool countLayers_ = false;
  GLint skyInverse_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skyTint_ = -1;
  GLuint skyVao_ = 0;
  GpuMesh warmMesh_;          // one triangle over the corner pixel
  CachedTarget warmTarget_;   // a render target's formats, for warming up its shaders
  std::uint32_t warmedKinds_ = 0;  // kinds of texture (filter, wrap, sizes) warmed up, a bit each
  std::unordered_map<std::uint64_t, CachedMesh> meshCache_;
  std::unordered_map<std::uint64_t, CachedTexture> textureCache_;
  eng::DrawListBuilder lists_;
  std::vector<eng::CameraDrawList> cameraLists_;  // one per camera, storage kept between frames
  std::unordered_map<std::uint64_t, CachedTarget> targetCache_;
  std::size_t drawCalls_ = 0;
  std::size_t culled_ = 0;
  std::size_t triangles_ = 0;
  int framesSincePurge_ = 0;
};

}  // namespace shell
