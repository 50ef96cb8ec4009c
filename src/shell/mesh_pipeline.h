#pragma once
// Lit, flat-shaded, textured meshes. Shader sources are written once and compiled either as
// desktop GLSL 3.30 or as GLSL ES 3.00, so a phone build stays possible.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame_lighting.h"
#include "shell/gl_api.h"
#include "shell/gl_program.h"

namespace shell {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct GpuMesh {
  GLuint vao = 0;     // model matrices per instance, from the shared instance buffer
  GLuint single = 0;  // the same vertices, the model matrix a constant attribute (one copy)
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei vertexCount = 0;
  GLsizei indexCount = 0;
};

class MeshPipeline {
 public:
  explicit MeshPipeline(const Gl& gl) : gl_(gl), program_(gl), counting_(gl) {}
  ~MeshPipeline();
  MeshPipeline(const MeshPipeline&) = delete;
  MeshPipeline& operator=(const MeshPipeline&) = delete;

  bool init(bool gles, std::string& error);

  GpuMesh upload(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
  /// New contents for `mesh`: written into its buffers when the sizes match (a mesh that moves
  /// its vertices every frame, like the falling snow), else uploaded afresh.
  void rewrite(GpuMesh& mesh, const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
  void release(GpuMesh& mesh);
  /// RGBA8, bottom row first (GL order, as eng::Texture keeps its pixels); with `mipmaps`,
  /// every smaller level too, sampled bilinear from the nearest one.
  GLuint uploadTexture(int width, int height, const std::uint8_t* rgba, GLuint existing = 0, bool mipmaps = true);
  /// A 1x1 white texture for untextured materials.
  GLuint whiteTexture() const { return white_; }

  /// From the next begin(): every fragment adds one layer's step to red instead of being
  /// shaded (the overdraw view; blend additively to count).
  void setCountingLayers(bool on) { countLayers_ = on; }
  void begin(const glm::mat4& view, const glm::mat4& projection, const eng::FrameLighting& light);
  /// `unlit` draws the colour and texture as they are (sky, map icons).
  void draw(const GpuMesh& mesh, const glm::mat4& model, GLuint texture, glm::vec4 colour, bool unlit = false,
            glm::vec2 uvScale = glm::vec2(1.f));
  /// One draw call for every copy of a mesh that shares a material (software renderers pay
  /// mostly per call, not per triangle).
  void drawInstances(const GpuMesh& mesh, std::span<const glm::mat4> models, GLuint texture, glm::vec4 colour,
                     bool unlit = false, glm::vec2 uvScale = glm::vec2(1.f));

 private:
  const Gl& gl_;
  GlProgram program_;
  GlProgram counting_;  // the same vertices, each fragment one layer (the overdraw view)
  struct Uniforms {
    GLint viewProj = -1, colour = -1, texture = -1, sunDir = -1, sunColour = -1, ambient = -1, fogColour = -1,
          fogRange = -1, view = -1, unlit = -1, uvScale = -1;
    static Uniforms of(const GlProgram& program);
  };
  Uniforms shaded_, counted_, u_;
  bool countLayers_ = false;
  GLuint white_ = 0;
  GLuint instances_ = 0;  // per-instance model matrices, shared by every mesh
  // The material uniforms last sent since begin(): a browser's GPU process pays for each call,
  // and neighbouring batches mostly share them.
  struct Material {
    glm::vec2 uvScale{0.f};
    glm::vec4 colour{0.f};
    bool unlit = false;
    bool operator==(const Material&) const = default;
  };
  std::optional<Material> sent_;
  // GL state last set since begin(), for the same reason: the texture bound to unit 0 and the
  // vertex array (whoever else binds either calls begin() before the next draw), and the model
  // matrix held by the constant attributes (nothing else sets them, so it outlives begin()).
  GLuint boundTexture_ = 0;
  GLuint boundVao_ = 0;
  std::optional<glm::mat4> constantModel_;
  void bindTexture(GLuint texture);
  void bindVertexArray(GLuint vao);
  void setConstantModel(const glm::mat4& model);
  void pointVertices(GLuint vbo, GLuint ibo) const;
};

}  // namespace shell
