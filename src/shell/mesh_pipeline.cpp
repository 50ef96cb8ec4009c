#include "shell/mesh_pipeline.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/mip_chain.h"
#include "shell/overdraw.h"

namespace shell {

namespace {

// Light and fog are worked out per vertex: every face is flat (its corners share one normal)
// and the sun is a direction, so the light is the same at every pixel of a face; fog follows
// view depth, which is affine across a triangle, so it interpolates exactly however large the
// triangle. A software renderer spends most of a frame in the fragment shader: it only
// samples, tints and mixes.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uUvScale;
uniform vec3 uSunDir;  // normalised, the way the light travels
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uFogRange;  // start, 1 / (end - start), unused
uniform int uUnlit;
out vec2 vUv;
out vec3 vLight;
out float vFog;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vUv = aUv * uUvScale.xy;
  gl_Position = uViewProj * world;
  if (uUnlit != 0) {
    vLight = vec3(1.0);
    vFog = 0.0;
  } else {
    vec3 n = normalize(mat3(aModel) * aNormal);
    vLight = uAmbient + uSunColour * max(dot(n, -uSunDir), 0.0);
    float depth = -(uView * world).z;
    vFog = clamp((depth - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  }
}
)";

// Fog blends only the colour and leaves alpha as texture times tint, so a see-through surface
// stays equally see-through at a distance.
const char* kFragment = R"(
in vec2 vUv;
in vec3 vLight;
in float vFog;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
  vec4 base = texture(uTexture, vUv) * uColour;
  fragColour = vec4(mix(base.rgb * vLight, uFogColour, vFog), base.a);
}
)";

}  // namespace

MeshPipeline::Uniforms MeshPipeline::Uniforms::of(const GlProgram& p) {
  return {p.uniform("uViewProj"), p.uniform("uColour"),   p.uniform("uTexture"),  p.uniform("uSunDir"),
          p.uniform("uSunColour"), p.uniform("uAmbient"), p.uniform("uFogColour"), p.uniform("uFogRange"),
          p.uniform("uView"),      p.uniform("uUnlit"),   p.uniform("uUvScale")};
}

MeshPipeline::~MeshPipeline() {
  if (instances_) gl_.DeleteBuffers(1, &instances_);
  if (white_) gl_.DeleteTextures(1, &white_);
}

bool MeshPipeline::init(bool gles, std::string& error) {
  if (!program_.build(gles, kVertex, kFragment, error)) return false;
  if (!counting_.build(gles, kVertex, kCountSceneLayerFragment, error)) return false;
  shaded_ = Uniforms::of(program_);
  counted_ = Uniforms::of(counting_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = uploadTexture(1, 1, white, 0, false);
  gl_.GenBuffers(1, &instances_);
  return true;
}

void MeshPipeline::pointVertices(GLuint vbo, GLuint ibo) const {
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

GpuMesh MeshPipeline::upload(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
  GpuMesh mesh;
  gl_.GenVertexArrays(1, &mesh.vao);
  gl_.BindVertexArray(mesh.vao);
  gl_.GenBuffers(1, &mesh.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
  gl_.GenBuffers(1, &mesh.ibo);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  pointVertices(mesh.vbo, mesh.ibo);
  // The model matrix arrives per instance, four columns in locations 3 to 6.
  gl_.BindBuffer(GL_ARRAY_BUFFER, instances_);
  for (GLuint column = 0; column < 4; ++column) {
    gl_.EnableVertexAttribArray(3 + column);
    gl_.VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<void*>(sizeof(glm::vec4) * column));
    gl_.VertexAttribDivisor(3 + column, 1);
  }
  // A second vertex array reads those locations from their constant values instead: a single
  // copy sends no instance data at all, and the city's pieces, all placed by the identity,
  // share one.
  gl_.GenVertexArrays(1, &mesh.single);
  gl_.BindVertexArray(mesh.single);
  pointVertices(mesh.vbo, mesh.ibo);
  gl_.BindVertexArray(0);
  boundVao_ = 0;
  mesh.vertexCount = static_cast<GLsizei>(vertices.size());
  mesh.indexCount = static_cast<GLsizei>(indices.size());
  return mesh;
}

void MeshPipeline::rewrite(GpuMesh& mesh, const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
  if (!mesh.vao || static_cast<std::size_t>(mesh.vertexCount) != vertices.size() ||
      static_cast<std::size_t>(mesh.indexCount) != indices.size()) {
    release(mesh);
    mesh = upload(vertices, indices);
    return;
  }
  // Deleting and making a mesh's buffers and vertex arrays every frame is a dozen calls and
  // fresh driver memory each time; rewriting them in place is a few. (Bound here whatever the
  // memo says: the index buffer is written through the vertex array.)
  gl_.BindVertexArray(mesh.vao);
  boundVao_ = mesh.vao;
  gl_.BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
  gl_.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                    indices.data());
}

void MeshPipeline::release(GpuMesh& mesh) {
  if (mesh.ibo) gl_.DeleteBuffers(1, &mesh.ibo);
  if (mesh.vbo) gl_.DeleteBuffers(1, &mesh.vbo);
  if (mesh.vao) gl_.DeleteVertexArrays(1, &mesh.vao);
  if (mesh.single) gl_.DeleteVertexArrays(1, &mesh.single);
  if (boundVao_ == mesh.vao || boundVao_ == mesh.single) boundVao_ = 0;
  mesh = GpuMesh{};
}

GLuint MeshPipeline::uploadTexture(int width, int height, const std::uint8_t* rgba, GLuint existing, bool mipmaps) {
  GLuint tex = existing;
  if (!tex) gl_.GenTextures(1, &tex);
  gl_.BindTexture(GL_TEXTURE_2D, tex);
  // Whichever unit is active now holds it: the next draw binds its own again.
  boundTexture_ = 0;
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Bilinear in the nearest mip level: a software sampler does half the fetches of trilinear,
  // and the step between levels hides in these small, grainy textures.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (!mipmaps) {
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return tex;
  }
  // The levels are made here, not by glGenerateMipmap: see mip_chain.h.
  eng::MipLevel level{width, height, {}};
  const std::uint8_t* above = rgba;
  GLint index = 0;
  while (level.width > 1 || level.height > 1) {
    level = eng::halfLevel(above, level.width, level.height);
    gl_.TexImage2D(GL_TEXTURE_2D, ++index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
    above = level.rgba.data();
  }
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, index);
  return tex;
}

void MeshPipeline::begin(const glm::mat4& view, const glm::mat4& projection, const eng::FrameLighting& light) {
  (countLayers_ ? counting_ : program_).use();
  u_ = countLayers_ ? counted_ : shaded_;
  const glm::mat4 viewProj = projection * view;
  gl_.UniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.UniformMatrix4fv(u_.view, 1, GL_FALSE, glm::value_ptr(view));
  const glm::vec3 sun = glm::normalize(light.sunDirection);
  gl_.Uniform3fv(u_.sunDir, 1, glm::value_ptr(sun));
  gl_.Uniform3fv(u_.sunColour, 1, glm::value_ptr(light.sunColour));
  gl_.Uniform3fv(u_.ambient, 1, glm::value_ptr(light.ambient));
  gl_.Uniform3fv(u_.fogColour, 1, glm::value_ptr(light.fogColour));
  const glm::vec3 fog(light.fogStart, 1.f / std::max(light.fogEnd - light.fogStart, 1.f), 0.f);
  gl_.Uniform3fv(u_.fogRange, 1, glm::value_ptr(fog));
  gl_.Uniform1i(u_.texture, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  sent_.reset();
  // Others bind textures and vertex arrays between passes (the UI, render targets).
  boundTexture_ = 0;
  boundVao_ = 0;
}

void MeshPipeline::bindTexture(GLuint texture) {
  if (texture == boundTexture_) return;
  gl_.BindTexture(GL_TEXTURE_2D, texture);
  boundTexture_ = texture;
}

void MeshPipeline::bindVertexArray(GLuint vao) {
  if (vao == boundVao_) return;
  gl_.BindVertexArray(vao);
  boundVao_ = vao;
}

void MeshPipeline::setConstantModel(const glm::mat4& model) {
  if (constantModel_ && *constantModel_ == model) return;
  for (GLuint column = 0; column < 4; ++column) gl_.VertexAttrib4fv(3 + column, glm::value_ptr(model[static_cast<int>(column)]));
  constantModel_ = model;
}

void MeshPipeline::draw(const GpuMesh& mesh, const glm::mat4& model, GLuint texture, glm::vec4 colour, bool unlit,
                        glm::vec2 uvScale) {
  drawInstances(mesh, std::span<const glm::mat4>(&model, 1), texture, colour, unlit, uvScale);
}

void MeshPipeline::drawInstances(const GpuMesh& mesh, std::span<const glm::mat4> models, GLuint texture,
                                 glm::vec4 colour, bool unlit, glm::vec2 uvScale) {
  if (models.empty()) return;
  const Material material{uvScale, colour, unlit};
  if (!sent_ || sent_->uvScale != material.uvScale) {
    const glm::vec3 scale(uvScale, 0.f);
    gl_.Uniform3fv(u_.uvScale, 1, glm::value_ptr(scale));
  }
  if (!sent_ || sent_->colour != material.colour) gl_.Uniform4fv(u_.colour, 1, glm::value_ptr(colour));
  if (!sent_ || sent_->unlit != material.unlit) gl_.Uniform1i(u_.unlit, unlit ? 1 : 0);
  sent_ = material;
  bindTexture(texture ? texture : white_);
  if (models.size() == 1) {
    setConstantModel(models[0]);
    bindVertexArray(mesh.single);
    gl_.DrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    return;
  }
  gl_.BindBuffer(GL_ARRAY_BUFFER, instances_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size_bytes()), models.data(),
                 GL_STREAM_DRAW);
  bindVertexArray(mesh.vao);
  gl_.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(models.size()));
  // Drawing from enabled arrays may leave those locations' constant values undefined (older GL
  // words it so): set them again before the next single copy.
  constantModel_.reset();
}

}  // namespace shell
