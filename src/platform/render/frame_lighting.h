#pragma once
// The light a camera's lit meshes are shaded by this frame: sun, ambient fill and fog, worked
// out once per camera from the scene's render settings. Weather or night change what goes in
// here; the shaders only read it.
#include <glm/glm.hpp>

namespace eng {

struct RenderSettings;
class Camera;

struct FrameLighting {
  glm::vec3 sunDirection{-0.4f, -1.f, -0.3f};  ///< direction the light travels
  glm::vec3 sunColour{1.f, 0.96f, 0.9f};
  glm::vec3 ambient{0.42f, 0.45f, 0.5f};
  glm::vec3 fogColour{0.7f, 0.8f, 0.9f};
  float fogStart = 250.f;  ///< metres
  float fogEnd = 900.f;
};

/// The sun and ambient of `settings` (defaults when there are none), fog from a third of the
/// camera's far plane out to it, in the sky's horizon colour (or the camera's background).
FrameLighting frameLightingFor(const RenderSettings* settings, const Camera& camera);

}  // namespace eng
