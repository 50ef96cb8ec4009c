#include "shell/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"

namespace shell {

namespace {

// A full-screen triangle at the far plane, drawn after the opaque meshes so only the pixels
// nothing covers are shaded. The direction through a pixel is affine in screen position (far
// point minus near point of its ray), so it is found at the corners and interpolated.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uGround;
uniform vec4 uTint;
out vec4 fragColour;
void main() {
  float y = normalize(vDir).y;
  vec4 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uGround, pow(-y, 0.4));
  fragColour = vec4((c * uTint).rgb, 1.0);
}
)";

// Renderers whose bounds would cover fewer pixels than this across are left out: a far car or
// passenger is a speck in the fog, and each still costs a draw's worth of vertex work.
constexpr float kSmallestDrawnPixels = 2.f;
constexpr std::size_t kBatchesBeforeFlush = 64;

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

const SceneRenderer::CachedMesh& SceneRenderer::cachedMesh(const eng::MeshPtr& ptr) {
  const eng::Mesh& m = *ptr;
  CachedMesh& cached = meshCache_[m.id()];
  if (cached.owner.expired()) cached.owner = ptr;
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

const SceneRenderer::Placement& SceneRenderer::placement(const eng::MeshRenderer& r) {
  Placement& p = placements_[&r];
  p.seen = frame_;
  const std::uint64_t pose = r.transform().poseStamp();
  const eng::Mesh& mesh = *r.mesh();
  if (p.pose != pose || p.mesh != mesh.id() || p.meshVersion != mesh.version()) {
    p.pose = pose;
    p.mesh = mesh.id();
    p.meshVersion = mesh.version();
    p.model = r.modelMatrix();
    p.bounds = cachedMesh(r.mesh()).bounds.transformed(p.model);
  }
  return p;
}

void SceneRenderer::releaseDeadMeshes() {
  for (auto it = meshCache_.begin(); it != meshCache_.end();) {
    if (it->second.owner.expired()) {
      meshes_.release(it->second.gpu);
      it = meshCache_.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint SceneRenderer::texture(const eng::Texture& t) {
  CachedTexture& cached = textureCache_[t.id()];
  if (cached.version != t.version()) {
    // Texture rows run bottom-up, as GL expects.
    cached.id = meshes_.uploadTexture(t.width(), t.height(), reinterpret_cast<const std::uint8_t*>(t.pixels().data()),
                                      cached.id);
    // Point textures (the paint palette: one colour per face) need no mip level: sampled
    // nearest both ways, a software sampler skips working out a level at every pixel.
    const bool point = t.filter() == eng::FilterMode::Point;
    if (point) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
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
  constexpr int kPurgeEveryFrames = 120;
  if (++framesSincePurge_ >= kPurgeEveryFrames) {
    framesSincePurge_ = 0;
    std::erase_if(placements_, [this](const auto& entry) { return entry.second.seen + 2 < frame_; });
    releaseDeadMeshes();
  }
  drawCalls_ = 0;
  culled_ = 0;
  ++frame_;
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
  // A software renderer shades on its worker threads once its commands are flushed: sent now,
  // the city's pixels are filled while this thread builds and sends the UI.
  gl_.Flush();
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
  gl_.Clear(camera.clearFlags() == eng::ClearFlags::DepthOnly ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const bool sky = camera.clearFlags() == eng::ClearFlags::Skybox && settings && settings->skybox;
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
  light.fogEnd = std::max(camera.farClipPlane() * (settings ? std::clamp(settings->fogReach, 0.05f, 1.f) : 1.f), 50.f);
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
  const glm::vec3 eye = camera.transform().position();
  // Pixels across per metre of size at one metre of distance (perspective) or anywhere (ortho).
  const bool perspective = camera.projection() == eng::Projection::Perspective;
  const float pixelsPerMetre =
      perspective ? static_cast<float>(h) * 0.5f / std::tan(glm::radians(camera.fieldOfView()) * 0.5f)
                  : static_cast<float>(h) * 0.5f / std::max(camera.orthographicSize(), 1e-3f);
  std::vector<const eng::MeshRenderer*> transparent;
  std::vector<const eng::MeshRenderer*> overlays;
  // Opaque renderers that share a mesh and a material go in one instanced call.
  struct Batch {
    const eng::MeshPtr* mesh;
    const eng::Material* material;
    std::vector<glm::mat4> models;
    float nearest;  // metres from the eye to the closest member's centre
    std::size_t first;  // order of appearance, so equal distances sort the same every frame
  };
  std::vector<Batch> batches;
  std::unordered_map<const eng::Mesh*, std::vector<std::size_t>> byMesh;
  // What lies wholly outside the camera's view is not sent to GL at all.
  const eng::Frustum frustum(projection * view);
  for (const eng::MeshRenderer* r : scene.findObjectsOfType<eng::MeshRenderer>()) {
    if (!r->visible()) continue;
    const eng::Material& m = *r->sharedMaterial();
    if (m.shader() == eng::ShaderKind::Skybox) continue;
    const Placement& placed = placement(*r);
    const glm::mat4& model = placed.model;
    const eng::BoundingSphere& bounds = placed.bounds;
    const float distance = perspective ? glm::length(bounds.center - eye) : 1.f;
    if (!frustum.mayContain(bounds) ||
        bounds.radius * 2.f * pixelsPerMetre < kSmallestDrawnPixels * std::max(distance, 1e-3f)) {
      ++culled_;
      continue;
    }
    if (m.shader() == eng::ShaderKind::Transparent) {
      transparent.push_back(r);
      continue;
    }
    if (m.shader() == eng::ShaderKind::Overlay) {
      overlays.push_back(r);
      continue;
    }
    const bool far = r->farMesh() && perspective && distance - bounds.radius > r->farDistance();
    const eng::MeshPtr& drawn = far ? r->farMesh() : r->mesh();
    if (drawn->indices().empty()) continue;  // a stand-in with nothing to show from here
    auto& candidates = byMesh[drawn.get()];
    Batch* batch = nullptr;
    for (std::size_t i : candidates) {
      if (batches[i].material == &m) batch = &batches[i];
    }
    if (!batch) {
      candidates.push_back(batches.size());
      batches.push_back({&drawn, &m, {}, distance, batches.size()});
      batch = &batches.back();
    }
    batch->models.push_back(model);
    batch->nearest = std::min(batch->nearest, distance);
  }
  // Nearest first: a software renderer tests depth before shading, so what is hidden behind
  // nearer walls costs little once those walls are in.
  std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    return a.nearest != b.nearest ? a.nearest < b.nearest : a.first < b.first;
  });
  std::size_t sent = 0;
  for (const Batch& b : batches) {
    // The nearest batches are sent on to the worker threads while the rest are still being
    // transformed here; they cover most pixels and are shaded first anyway.
    if (++sent == kBatchesBeforeFlush && !rt) gl_.Flush();
    const GLuint tex = b.material->mainTexture() ? texture(*b.material->mainTexture()) : 0;
    meshes_.drawInstances(cachedMesh(*b.mesh).gpu, b.models, tex, toVec(b.material->color()),
                          b.material->shader() == eng::ShaderKind::Unlit, b.material->textureScale());
    ++drawCalls_;
  }
  if (sky) drawSky(camera, *settings->skybox);
  auto drawBlended = [&](const std::vector<const eng::MeshRenderer*>& renderers) {
    if (renderers.empty()) return;
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    meshes_.begin(view, projection, light);
    for (const eng::MeshRenderer* r : renderers) {
      const eng::Material& m = *r->sharedMaterial();
      const GLuint tex = m.mainTexture() ? texture(*m.mainTexture()) : 0;
      meshes_.draw(cachedMesh(r->mesh()).gpu, r->modelMatrix(), tex, toVec(m.color()), true, m.textureScale());
      ++drawCalls_;
    }
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
  };
  drawBlended(transparent);
  // Overlays show through whatever stands on them (the bus over its parking box).
  gl_.Disable(GL_DEPTH_TEST);
  drawBlended(overlays);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_DEPTH_TEST);
}

void SceneRenderer::drawSky(const eng::Camera& camera, const eng::Material& sky) {
  // At the far plane behind everything drawn: depth-tested, never written.
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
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
  gl_.Enable(GL_CULL_FACE);
  gl_.DepthMask(GL_TRUE);
}

}  // namespace shell
