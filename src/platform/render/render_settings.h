#pragma once
// Scene-wide look: the sky material and the light every lit material is shaded by. One per
// engine; scene builders set it when they build.
#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/material.h"

namespace eng {

struct RenderSettings {
  /// Drawn behind everything by cameras that clear to the sky; empty gives the camera's colour.
  MaterialPtr skybox;
  Color ambientLight{0.45f, 0.45f, 0.5f, 1.f};
  /// Direction the sunlight travels (world space, normalised by the renderer).
  glm::vec3 sunDirection{-0.4f, -1.f, 0.3f};
  Color sunColor{1.f, 0.96f, 0.88f, 1.f};
  /// Share of each camera's far plane at which the fog hides everything (rain brings it in).
  float fogReach = 1.f;
};

}  // namespace eng
