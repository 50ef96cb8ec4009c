#include "shell/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "shell/overdraw.h"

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

constexpr std::size_t kBatchesBeforeFlush = 64;

glm::vec4 toVec(const eng::Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshCache_) meshes_.release(m.gpu);
  for (auto& [id, t] : textureCache_) gl_.DeleteTextures(1, &t.id);
  for (auto& [id, t] : targetCache_) releaseTarget(t);
  if (warmTarget_.framebuffer) releaseTarget(warmTarget_);
  meshes_.release(warmMesh_);
  if (skyVao_) gl_.DeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::init(bool gles, std::string& error) {
  if (!meshes_.init(gles, error)) return false;
  if (!sky_.build(gles, kSkyVertex, kSkyFragment, error)) return false;
  skyInverse_ = sky_.uniform("uInverseViewProj");
  skyTop_ = sky_.uniform("uTop");
  skyHorizon_ = sky_.uniform("uHorizon");
  skyGround_ = sky_.uniform("uGround");
  skyTint_ = sky_.uniform("uTint");
  if (!skyCount_.build(gles, kSkyVertex, kCountSceneLayerFragment, error)) return false;
  skyCountInverse_ = skyCount_.uniform("uInverseViewProj");
  gl_.GenVertexArrays(1, &skyVao_);
  const std::vector<Vertex> corner = {{{-1.f, -1.f, 0.f}, {0, 0, 1}, {0, 0}},
                                      {{1.f, -1.f, 0.f}, {0, 0, 1}, {1, 0}},
                                      {{-1.f, 1.f, 0.f}, {0, 0, 1}, {0, 1}}};
  warmMesh_ = meshes_.upload(corner, {0, 1, 2});
  warmTarget_ = makeTarget(4, 4);
  return true;
}

const SceneRenderer::CachedMesh& SceneRenderer::cachedMesh(const eng::MeshPtr& ptr) {
  const eng::Mesh& m = *ptr;
  CachedMesh& cached = meshCache_[m.id()];
  if (cached.owner.expired()) cached.owner = ptr;
  if (cached.version != m.version()) {
    std::vector<Vertex> vertices;
    vertices.reserve(m.vertices().size());
    for (const eng::Vertex& v : m.vertices()) vertices.push_back({v.position, v.normal, v.uv});
    meshes_.rewrite(cached.gpu, vertices, m.indices());
    cached.version = m.version();
  }
  return cached;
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
    // Point textures (the paint palette: one colour per face) need no mip level: sampled
    // nearest both ways, a software sampler skips working out a level at every pixel.
    const bool point = t.filter() == eng::FilterMode::Point;
    // A changed texture (the screen fade, every frame of a fade) goes into a new GL texture:
    // rewriting the old one would wait until the frame still drawing with it is done. The old
    // one is freed once that frame no longer needs it.
    if (cached.id) gl_.DeleteTextures(1, &cached.id);
    // Texture rows run bottom-up, as GL expects.
    cached.id = meshes_.uploadTexture(t.width(), t.height(), reinterpret_cast<const std::uint8_t*>(t.pixels().data()),
                                      0, !point);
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
  return targetCache_.emplace(t.id(), makeTarget(t.width(), t.height())).first->second;
}

SceneRenderer::CachedTarget SceneRenderer::makeTarget(int width, int height) {
  CachedTarget c;
  gl_.GenTextures(1, &c.colour);
  gl_.BindTexture(GL_TEXTURE_2D, c.colour);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenRenderbuffers(1, &c.depth);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, c.depth);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl_.GenFramebuffers(1, &c.framebuffer);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.colour, 0);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return c;
}

void SceneRenderer::releaseTarget(CachedTarget& t) {
  gl_.DeleteFramebuffers(1, &t.framebuffer);
  gl_.DeleteTextures(1, &t.colour);
  gl_.DeleteRenderbuffers(1, &t.depth);
}

void SceneRenderer::uploadAhead(eng::RenderAssets& assets) {
  // Half a frame's worth at most: what is left waits for the next one.
  constexpr auto kBudget = std::chrono::milliseconds(8);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [name, t] : assets.textures()) {
    if (!t) continue;
    const auto known = textureCache_.find(t->id());
    if (known != textureCache_.end() && known->second.version == t->version()) continue;
    const GLuint id = texture(*t);
    // The compiled shaders differ by the kind of texture, not by the texture: one of each kind.
    const auto pot = [](int n) { return (n & (n - 1)) == 0; };
    const unsigned kind = (t->filter() == eng::FilterMode::Point ? 1u : 0u) | (t->wrap() == eng::WrapMode::Clamp ? 2u : 0u) |
                          (pot(t->width()) ? 4u : 0u) | (pot(t->height()) ? 8u : 0u);
    if (!(warmedKinds_ & (1u << kind))) {
      warmedKinds_ |= 1u << kind;
      warmUp(id);
    }
    if (std::chrono::steady_clock::now() - start > kBudget) break;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // A scene's meshes made ahead: a few milliseconds a frame, most frames none.
  constexpr auto kMeshBudget = std::chrono::milliseconds(3);
  const auto meshesStart = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - meshesStart < kMeshBudget) {
    const eng::MeshPtr mesh = assets.takeMeshAhead();
    if (!mesh) break;
    cachedMesh(mesh);
  }
}

void SceneRenderer::warmUp(GLuint tex) {
  // A software renderer compiles a shader for each mix of raster state, texture kind and
  // framebuffer format the first time a draw needs it: tenths of a second, on the frame a scene
  // first shows. Here each texture is drawn once in every pass's state, into the window and
  // into a render target, on one pixel that the frame's clear wipes.
  const eng::FrameLighting light;
  const glm::mat4 identity(1.f);
  gl_.Enable(GL_SCISSOR_TEST);
  gl_.Scissor(0, 0, 1, 1);
  gl_.Disable(GL_CULL_FACE);
  for (const GLuint framebuffer : {GLuint{0}, warmTarget_.framebuffer}) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.Viewport(0, 0, 1, 1);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    meshes_.begin(identity, identity, light);
    meshes_.draw(warmMesh_, identity, tex, glm::vec4(1.f), false);
    // Copies drawn together read their places from an instance buffer: another vertex layout.
    const glm::mat4 pair[2] = {identity, identity};
    meshes_.drawInstances(warmMesh_, pair, tex, glm::vec4(1.f), false);
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    meshes_.draw(warmMesh_, identity, tex, glm::vec4(1.f), true);
    gl_.Disable(GL_DEPTH_TEST);
    meshes_.draw(warmMesh_, identity, tex, glm::vec4(1.f), true);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
  }
  gl_.Disable(GL_SCISSOR_TEST);
}

GLuint SceneRenderer::spriteTexture(const eng::RenderAssets& assets, const std::string& name) {
  if (name.empty()) return 0;
  if (auto t = assets.texture(name)) return texture(*t);
  if (auto rt = assets.renderTarget(name)) return target(*rt).colour;
  return 0;
}

void SceneRenderer::render(eng::Scene& scene, int width, int height, GLuint screen) {
  constexpr int kPurgeEveryFrames = 120;
  if (++framesSincePurge_ >= kPurgeEveryFrames) {
    framesSincePurge_ = 0;
    releaseDeadMeshes();
  }
  drawCalls_ = 0;
  culled_ = 0;
  triangles_ = 0;
  // Cameras with render targets first, so the screen cameras' UI can show their pictures.
  std::vector<eng::Camera*> cameras = eng::camerasInDrawOrder(scene);
  std::stable_partition(cameras.begin(), cameras.end(), [](const eng::Camera* c) { return c->targetTexture() != nullptr; });
  // The window is cleared here only where no camera fills it: a fill-bound renderer pays for
  // every cleared pixel, and the first screen camera clears its own viewport anyway.
  const auto firstOnScreen = std::find_if(cameras.begin(), cameras.end(), [](const eng::Camera* c) { return !c->targetTexture(); });
  const bool filled = firstOnScreen != cameras.end() && (*firstOnScreen)->clearFlags() != eng::ClearFlags::DepthOnly &&
                      (*firstOnScreen)->viewport() == eng::Rect{0.f, 0.f, 1.f, 1.f};
  gl_.BindFramebuffer(GL_FRAMEBUFFER, screen);
  gl_.Viewport(0, 0, width, height);
  if (!filled) {
    gl_.ClearColor(0.f, 0.f, 0.f, 1.f);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (cameraLists_.size() < cameras.size()) cameraLists_.resize(cameras.size());
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const eng::Camera& camera = *cameras[i];
    eng::CameraDrawList& list = cameraLists_[i];
    // The picture's size in pixels: its render target's, else the window's.
    const eng::RenderTargetPtr& rt = camera.targetTexture();
    const int targetWidth = rt ? rt->width() : width, targetHeight = rt ? rt->height() : height;
    lists_.build(scene, camera, targetWidth, targetHeight, list);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, rt ? target(*rt).framebuffer : screen);
    submit(list, !rt);
    culled_ += list.culled;
  }
  lists_.endFrame();
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, width, height);
  // A software renderer shades on its worker threads once its commands are flushed: sent now,
  // the city's pixels are filled while this thread builds and sends the UI.
  gl_.Flush();
}

void SceneRenderer::submit(const eng::CameraDrawList& list, bool toScreen) {
  const eng::PixelRect& vp = list.viewport;
  gl_.Viewport(vp.x, vp.y, vp.width, vp.height);
  gl_.Enable(GL_SCISSOR_TEST);
  gl_.Scissor(vp.x, vp.y, vp.width, vp.height);
  if (countLayers_) {
    gl_.ClearColor(0.f, 0.f, 0.f, 1.f);
  } else {
    gl_.ClearColor(list.background.r, list.background.g, list.background.b, 1.f);
  }
  // The sky fills every pixel nothing nearer covers: the colour needs no clear under it (but
  // the overdraw view counts from zero).
  const bool clearColour = list.clearColour && (!list.sky || countLayers_);
  gl_.Clear(clearColour ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // The camera's view mirrors Z, so the builders' counter-clockwise faces arrive clockwise.
  gl_.FrontFace(GL_CW);
  // Counting layers, every fragment adds to its pixel.
  if (countLayers_) {
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_ONE, GL_ONE);
  }
  meshes_.begin(list.view, list.projection, list.lighting);
  std::size_t sent = 0;
  for (const eng::DrawItem& item : list.opaque) {
    // The nearest batches are sent on to the worker threads while the rest are still being
    // sent here; they cover most pixels and are shaded first anyway.
    if (++sent == kBatchesBeforeFlush && toScreen) gl_.Flush();
    const eng::Material& m = *item.material;
    const GLuint tex = m.mainTexture() ? texture(*m.mainTexture()) : 0;
    const GpuMesh& gpu = cachedMesh(*item.mesh).gpu;
    meshes_.drawInstances(gpu, {list.models.data() + item.firstModel, item.modelCount}, tex, toVec(m.color()),
                          m.shader() == eng::ShaderKind::Unlit, m.textureScale());
    ++drawCalls_;
    triangles_ += static_cast<std::size_t>(gpu.indexCount / 3) * item.modelCount;
  }
  if (list.sky) drawSky(list);
  gl_.Disable(GL_BLEND);
  drawBlended(list, list.transparent);
  // Overlays show through whatever stands on them (the bus over its parking box).
  gl_.Disable(GL_DEPTH_TEST);
  drawBlended(list, list.overlays);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_CULL_FACE);
}

void SceneRenderer::drawBlended(const eng::CameraDrawList& list, const std::vector<eng::DrawItem>& items) {
  if (items.empty()) return;
  gl_.Enable(GL_BLEND);
  if (countLayers_) {
    gl_.BlendFunc(GL_ONE, GL_ONE);
  } else {
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  gl_.DepthMask(GL_FALSE);
  meshes_.begin(list.view, list.projection, list.lighting);
  for (const eng::DrawItem& item : items) {
    const eng::Material& m = *item.material;
    const GLuint tex = m.mainTexture() ? texture(*m.mainTexture()) : 0;
    meshes_.draw(cachedMesh(*item.mesh).gpu, list.models[item.firstModel], tex, toVec(m.color()), true,
                 m.textureScale());
    ++drawCalls_;
  }
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
}

void SceneRenderer::drawSky(const eng::CameraDrawList& list) {
  const eng::Material& sky = *list.sky;
  // At the far plane behind everything drawn: depth-tested, never written.
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
  const glm::mat4 inverse = glm::inverse(list.projection * list.view);
  if (countLayers_) {
    skyCount_.use();
    gl_.UniformMatrix4fv(skyCountInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  } else {
    sky_.use();
    gl_.UniformMatrix4fv(skyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
  }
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
