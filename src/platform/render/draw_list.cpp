#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/scene/engine.h"

namespace eng {

namespace {

// Distances are never negative, so their bit patterns sort as the numbers do. (memcpy: the
// browser build's C++ library has no std::bit_cast.)
std::uint64_t nearestFirstKey(float distance, std::uint32_t appearance) {
  const float d = std::max(distance, 0.f);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return static_cast<std::uint64_t>(bits) << 32 | appearance;
}

DrawItem single(const MeshRenderer& r, std::vector<glm::mat4>& models, const glm::mat4& model) {
  models.push_back(model);
  return {&r.mesh(), r.sharedMaterial().get(), static_cast<std::uint32_t>(models.size() - 1), 1, 0};
}

}  // namespace

const BoundingSphere& DrawListBuilder::boundsOf(const MeshPtr& mesh) {
  MeshBounds& b = bounds_[mesh->id()];
  if (b.owner.expired()) b.owner = mesh;
  if (b.version != mesh->version()) {
    b.sphere = BoundingSphere::of(*mesh);
    b.version = mesh->version();
  }
  return b.sphere;
}

const DrawListBuilder::Placement& DrawListBuilder::placement(const MeshRenderer& r) {
  Placement& p = placements_[&r];
  p.seen = frame_;
  const std::uint64_t pose = r.transform().poseStamp();
  const Mesh& mesh = *r.mesh();
  if (p.pose != pose || p.mesh != mesh.id() || p.meshVersion != mesh.version()) {
    p.pose = pose;
    p.mesh = mesh.id();
    p.meshVersion = mesh.version();
    p.model = r.modelMatrix();
    p.bounds = boundsOf(r.mesh()).transformed(p.model);
  }
  return p;
}

void DrawListBuilder::endFrame() {
  constexpr int kPurgeEveryFrames = 120;
  ++frame_;
  if (++framesSincePurge_ < kPurgeEveryFrames) return;
  framesSincePurge_ = 0;
  std::erase_if(placements_, [this](const auto& entry) { return entry.second.seen + 2 < frame_; });
  std::erase_if(bounds_, [](const auto& entry) { return entry.second.owner.expired(); });
}

void DrawListBuilder::build(const Scene& scene, const Camera& camera, int targetWidth, int targetHeight,
                            CameraDrawList& out) {
  const Rect& vp = camera.viewport();
  out.viewport = {static_cast<int>(vp.x * targetWidth), static_cast<int>(vp.y * targetHeight),
                  static_cast<int>(vp.width * targetWidth), static_cast<int>(vp.height * targetHeight)};
  const auto* settings = scene.engine().findService<RenderSettings>();
  out.clearColour = camera.clearFlags() != ClearFlags::DepthOnly;
  out.background = camera.backgroundColor();
  out.sky = camera.clearFlags() == ClearFlags::Skybox && settings && settings->skybox ? settings->skybox.get() : nullptr;
  out.lighting = frameLightingFor(settings, camera);
  out.view = camera.viewMatrix();
  out.projection = camera.projectionMatrix();
  out.models.clear();
  out.opaque.clear();
  out.transparent.clear();
  out.overlays.clear();
  out.culled = 0;
  batchOf_.clear();
  members_.clear();
  nearest_.clear();

  const glm::vec3 eye = camera.transform().position();
  // Pixels across per metre of size at one metre of distance (perspective) or anywhere (ortho).
  const bool perspective = camera.projection() == Projection::Perspective;
  const float rows = static_cast<float>(out.viewport.height);
  const float pixelsPerMetre = perspective ? rows * 0.5f / std::tan(glm::radians(camera.fieldOfView()) * 0.5f)
                                           : rows * 0.5f / std::max(camera.orthographicSize(), 1e-3f);
  // What lies wholly outside the camera's view is not drawn at all.
  const Frustum frustum(out.projection * out.view);
  for (const MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
    if (!r->visible()) continue;
    const Material& m = *r->sharedMaterial();
    if (m.shader() == ShaderKind::Skybox) continue;
    const Placement& placed = placement(*r);
    const BoundingSphere& bounds = placed.bounds;
    const float distance = perspective ? glm::length(bounds.center - eye) : 1.f;
    if (!frustum.mayContain(bounds) ||
        bounds.radius * 2.f * pixelsPerMetre < kSmallestDrawnPixels * std::max(distance, 1e-3f)) {
      ++out.culled;
      continue;
    }
    if (m.shader() == ShaderKind::Transparent) {
      out.transparent.push_back(single(*r, out.models, placed.model));
      continue;
    }
    if (m.shader() == ShaderKind::Overlay) {
      out.overlays.push_back(single(*r, out.models, placed.model));
      continue;
    }
    const bool far = r->farMesh() && perspective && distance - bounds.radius > r->farDistance();
    const MeshPtr& drawn = far ? r->farMesh() : r->mesh();
    if (drawn->indices().empty()) continue;  // a stand-in with nothing to show from here
    // Opaque renderers that share a mesh and a material go in one instanced call.
    const auto [it, isNew] = batchOf_.try_emplace(BatchKey{drawn.get(), &m}, static_cast<std::uint32_t>(out.opaque.size()));
    if (isNew) {
      out.opaque.push_back({&drawn, &m, 0, 0, 0});
      nearest_.push_back(distance);
    }
    const std::uint32_t batch = it->second;
    ++out.opaque[batch].modelCount;
    nearest_[batch] = std::min(nearest_[batch], distance);
    members_.push_back({batch, &placed.model});
  }
  // Each batch's matrices side by side, in order of appearance, after the blended ones.
  auto first = static_cast<std::uint32_t>(out.models.size());
  for (std::size_t i = 0; i < out.opaque.size(); ++i) {
    DrawItem& item = out.opaque[i];
    item.firstModel = first;
    first += item.modelCount;
    item.modelCount = 0;
    item.sortKey = nearestFirstKey(nearest_[i], static_cast<std::uint32_t>(i));
  }
  out.models.resize(first);
  for (const Member& member : members_) {
    DrawItem& item = out.opaque[member.batch];
    out.models[item.firstModel + item.modelCount++] = *member.model;
  }
  // Nearest first: a software renderer tests depth before shading, so what is hidden behind
  // nearer walls costs little once those walls are in.
  std::sort(out.opaque.begin(), out.opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
}

}  // namespace eng
