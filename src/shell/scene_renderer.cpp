#include "shell/scene_renderer.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"

namespace shell {

namespace {

// A full-screen triangle; the direction through each pixel picks the sky's gradient colour.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uGround;
uniform vec4 uTint;
out vec4 fragColour;
void main() {
  vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec4 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
  fragColour = vec4((c * uTint).rgb, 1.0);
}
)";

glm::vec4 toVec(const eng::Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshCache_) meshes_.release(m.gpu);
  for (auto& [id, t] : textureCache_) gl_.DeleteTextures(1, &t.id);
  for (auto& [id, t] : targetCache_) {
    gl_.DeleteFramebuffers(1, &t.framebuffer);
    gl_.DeleteTextures(1, &t.colour);
    gl_.DeleteRenderbuffers(1, &t.depth);
  }
  if (skyProgram_) gl_.DeleteProgram(skyProgram_);
  if (skyVao_) gl_.DeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::init(bool gles, std::string& error) {
  if (!meshes_.init(gles, error)) return false;
  skyProgram_ = buildProgram(gl_, gles, kSkyVertex, kSkyFragment, error);
  if (!skyProgram_) return false;
  skyInverse_ = gl_.GetUniformLocation(skyProgram_, "uInverseViewProj");
  skyTop_ = gl_.GetUniformLocation(skyProgram_, "uTop");
  skyHorizon_ = gl_.GetUniformLocation(skyProgram_, "uHorizon");
  skyGround_ = gl_.GetUniformLocation(skyProgram_, "uGround");
  skyTint_ = gl_.GetUniformLocation(skyProgram_, "uTint");
  gl_.GenVertexArrays(1, &skyVao_);
  return true;
}

const SceneRenderer::CachedMesh& SceneRenderer::cachedMesh(const eng::Mesh& m) {
  CachedMesh& cached = meshCache_[m.id()];
  if (cached.version != m.version()) {
    meshes_.release(cached.gpu);
    std::vector<Vertex> vertices;
    vertices.reserve(m.vertices().size());
    for (const eng::Vertex& v : m.vertices()) vertices.push_back({v.position, v.normal, v.uv});
    cached.gpu = meshes_.upload(vertices, m.indices());
    cached.bounds = eng::BoundingSphere::of(m);
    cached.version = m.version();
  }
  return cached;
}

const GpuMesh& SceneRenderer::mesh(const eng::Mesh& m) { return cachedMesh(m).gpu; }

GLuint SceneRenderer::texture(const eng::Texture& t) {
  CachedTexture& cached = textureCache_[t.id()];
  if (cached.version != t.version()) {
    // Texture rows run bottom-up, as GL expects.
    cached.id = meshes_.uploadTexture(t.width(), t.height(), reinterpret_cast<const std::uint8_t*>(t.pixels().data()),
                                      cached.id);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.filter() == eng::FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t.wrap() == eng::WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    cached.version = t.version();
  }
  return cached.id;
}

const SceneRenderer::CachedTarget& SceneRenderer::target(const eng::RenderTarget& t) {
  auto it = targetCache_.find(t.id());
  if (it != targetCache_.end()) return it->second;
  CachedTarget c;
  gl_.GenTextures(1, &c.colour);
  gl_.BindTexture(GL_TEXTURE_2D, c.colour);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenRenderbuffers(1, &c.depth);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, c.depth);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
  gl_.GenFramebuffers(1, &c.framebuffer);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.colour, 0);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return targetCache_.emplace(t.id(), c).first->second;
}

GLuint SceneRenderer::spriteTexture(const eng::RenderAssets& assets, const std::string& name) {
  if (name.empty()) return 0;
  if (auto t = assets.texture(name)) return texture(*t);
  if (auto rt = assets.renderTarget(name)) return target(*rt).colour;
  return 0;
}

void SceneRenderer::render(eng::Scene& scene, int width, int height) {
  drawCalls_ = 0;
  culled_ = 0;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, width, height);
  gl_.ClearColor(0.f, 0.f, 0.f, 1.f);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Cameras with render targets first, so the screen cameras' UI can show their pictures.
  std::vector<eng::Camera*> cameras = eng::camerasInDrawOrder(scene);
  std::stable_partition(cameras.begin(), cameras.end(), [](const eng::Camera* c) { return c->targetTexture() != nullptr; });
  for (eng::Camera* camera : cameras) drawCamera(scene, *camera, width, height);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, width, height);
}

void SceneRenderer::drawCamera(eng::Scene& scene, const eng::Camera& camera, int width, int height) {
  const eng::RenderTargetPtr& rt = camera.targetTexture();
  int targetW = width, targetH = height;
  if (rt) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target(*rt).framebuffer);
    targetW = rt->width();
    targetH = rt->height();
  } else {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const eng::Rect& vp = camera.viewport();
  const GLint x = static_cast<GLint>(vp.x * targetW), y = static_cast<GLint>(vp.y * targetH);
  const GLsizei w = static_cast<GLsizei>(vp.width * targetW), h = static_cast<GLsizei>(vp.height * targetH);
  gl_.Viewport(x, y, w, h);
  gl_.Enable(GL_SCISSOR_TEST);
  gl_.Scissor(x, y, w, h);
  const eng::Engine& engine = scene.engine();
  const auto* settings = engine.findService<eng::RenderSettings>();
  const eng::Color bg = camera.backgroundColor();
  gl_.ClearColor(bg.r, bg.g, bg.b, 1.f);
  if (camera.clearFlags() == eng::ClearFlags::DepthOnly) {
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
  } else {
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera.clearFlags() == eng::ClearFlags::Skybox && settings && settings->skybox) drawSky(camera, *settings->skybox);
  }
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // The camera's view mirrors Z, so the builders' counter-clockwise faces arrive clockwise.
  gl_.FrontFace(GL_CW);
  Lighting light;
  if (settings) {
    light.sunDirection = settings->sunDirection;
    light.sunColour = {settings->sunColor.r, settings->sunColor.g, settings->sunColor.b};
    light.ambient = {settings->ambientLight.r, settings->ambientLight.g, settings->ambientLight.b};
  }
  light.fogEnd = std::max(camera.farClipPlane(), 50.f);
  light.fogStart = light.fogEnd * 0.35f;
  if (settings && settings->skybox) {
    const eng::Color hz = settings->skybox->sky().horizon * settings->skybox->color();
    light.fogColour = {hz.r, hz.g, hz.b};
  } else {
    light.fogColour = {bg.r, bg.g, bg.b};
  }
  const glm::mat4 view = camera.viewMatrix();
  const glm::mat4 projection = camera.projectionMatrix();
  meshes_.begin(view, projection, light);
  std::vector<const eng::MeshRenderer*> transparent;
  // Opaque renderers that share a mesh and a material go in one instanced call, in the order
  // their first member appears (so frames are reproducible).
  struct Batch {
    const eng::Mesh* mesh;
    const eng::Material* material;
    std::vector<glm::mat4> models;
  };
  std::vector<Batch> batches;
  std::unordered_map<const eng::Mesh*, std::vector<std::size_t>> byMesh;
  // What lies wholly outside the camera's view is not sent to GL at all.
  const eng::Frustum frustum(projection * view);
  for (const eng::MeshRenderer* r : scene.findObjectsOfType<eng::MeshRenderer>()) {
    if (!r->visible()) continue;
    const eng::Material& m = *r->sharedMaterial();
    if (m.shader() == eng::ShaderKind::Skybox) continue;
    if (!frustum.mayContain(cachedMesh(*r->mesh()).bounds.transformed(r->modelMatrix()))) {
      ++culled_;
      continue;
    }
    if (m.shader() == eng::ShaderKind::Transparent) {
      transparent.push_back(r);
      continue;
    }
    auto& candidates = byMesh[r->mesh().get()];
    Batch* batch = nullptr;
    for (std::size_t i : candidates) {
      if (batches[i].material == &m) batch = &batches[i];
    }
    if (!batch) {
      candidates.push_back(batches.size());
      batches.push_back({r->mesh().get(), &m, {}});
      batch = &batches.back();
    }
    batch->models.push_back(r->modelMatrix());
  }
  for (const Batch& b : batches) {
    const GLuint tex = b.material->mainTexture() ? texture(*b.material->mainTexture()) : 0;
    meshes_.drawInstances(mesh(*b.mesh), b.models, tex, toVec(b.material->color()),
                          b.material->shader() == eng::ShaderKind::Unlit, b.material->textureScale());
    ++drawCalls_;
  }
  if (!transparent.empty()) {
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    for (const eng::MeshRenderer* r : transparent) {
      const eng::Material& m = *r->sharedMaterial();
      const GLuint tex = m.mainTexture() ? texture(*m.mainTexture()) : 0;
      meshes_.draw(mesh(*r->mesh()), r->modelMatrix(), tex, toVec(m.color()), true, m.textureScale());
      ++drawCalls_;
    }
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
  }
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_DEPTH_TEST);
}

void SceneRenderer::drawSky(const eng::Camera& camera, const eng::Material& sky) {
  gl_.Disable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.UseProgram(skyProgram_);
  const glm::mat4 inverse = glm::inverse(camera.projectionMatrix() * camera.viewMatrix());
  gl_.UniformMatrix4fv(skyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  const glm::vec4 top = toVec(sky.sky().top), horizon = toVec(sky.sky().horizon), ground = toVec(sky.sky().ground),
                  tint = toVec(sky.color());
  gl_.Uniform4fv(skyTop_, 1, glm::value_ptr(top));
  gl_.Uniform4fv(skyHorizon_, 1, glm::value_ptr(horizon));
  gl_.Uniform4fv(skyGround_, 1, glm::value_ptr(ground));
  gl_.Uniform4fv(skyTint_, 1, glm::value_ptr(tint));
  gl_.BindVertexArray(skyVao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.DepthMask(GL_TRUE);
}

}  // namespace shell
