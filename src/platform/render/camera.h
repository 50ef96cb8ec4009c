#pragma once
// A camera looks along its object's +Z (forward) with +Y up and +X right, as every object
// of the scene does. Conversions follow the usual viewport rules: viewport x and y run 0..1
// across the camera's view from its bottom-left corner (outside that range off view), and z is
// the distance in front of the camera along its forward axis, in metres.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"

namespace eng {

enum class Projection { Perspective, Orthographic };
enum class ClearFlags { Skybox, SolidColor, DepthOnly };

class Camera : public ComponentOf<Camera> {
 public:
  Projection projection() const { return projection_; }
  void setProjection(Projection p) { projection_ = p; }
  /// Vertical field of view, degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  /// Half the view's height, metres (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float s) { orthographicSize_ = s; }
  /// Near and far clip distances, metres.
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  void setClipPlanes(float nearPlane, float farPlane) {
    near_ = nearPlane;
    far_ = farPlane;
  }
  /// Part of the screen (or render target) it draws into, 0..1 from the bottom-left.
  const Rect& viewport() const { return viewport_; }
  void setViewport(const Rect& r) { viewport_ = r; }
  /// Cameras draw in increasing depth; a later one draws over an earlier one.
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  ClearFlags clearFlags() const { return clearFlags_; }
  void setClearFlags(ClearFlags f) { clearFlags_ = f; }
  const Color& backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& c) { background_ = c; }
  /// Empty: the camera draws to the screen.
  const RenderTargetPtr& targetTexture() const { return target_; }
  void setTargetTexture(RenderTargetPtr t) { target_ = std::move(t); }

  /// The pixels it draws into (origin bottom-left): viewport x the target's or the screen's size.
  Rect pixelRect() const;
  float aspect() const;

  glm::vec3 worldToViewportPoint(glm::vec3 world) const;
  /// Pixels of the screen (or render target), origin bottom-left; z as for viewport points.
  glm::vec3 worldToScreenPoint(glm::vec3 world) const;
  /// The inverse of worldToViewportPoint: z is the distance in front of the camera.
  glm::vec3 viewportToWorldPoint(glm::vec3 viewport) const;
  /// The point in the camera's own axes (x right, y up, z forward).
  glm::vec3 worldToCameraPoint(glm::vec3 world) const;

  /// For an OpenGL renderer: world to eye space, right-handed, looking down -Z. It mirrors the
  /// scene's Z axis, so triangles wound as the mesh builders wind them come out clockwise on
  /// screen: draw with glFrontFace(GL_CW).
  glm::mat4 viewMatrix() const;
  /// For an OpenGL renderer: eye to clip space, depth -1..1.
  glm::mat4 projectionMatrix() const;

 private:
  Projection projection_ = Projection::Perspective;
  float fieldOfView_ = 60.f;
  float orthographicSize_ = 5.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  Rect viewport_{0.f, 0.f, 1.f, 1.f};
  float depth_ = 0.f;
  ClearFlags clearFlags_ = ClearFlags::Skybox;
  Color background_{0.19f, 0.3f, 0.47f, 1.f};
  RenderTargetPtr target_;
};

/// Enabled cameras on active objects, in drawing order (depth, then creation).
std::vector<Camera*> camerasInDrawOrder(const Scene& scene);

}  // namespace eng
