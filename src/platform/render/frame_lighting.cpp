#include "platform/render/frame_lighting.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace eng {

FrameLighting frameLightingFor(const RenderSettings* settings, const Camera& camera) {
  FrameLighting light;
  if (settings) {
    light.sunDirection = settings->sunDirection;
    light.sunColour = {settings->sunColor.r, settings->sunColor.g, settings->sunColor.b};
    light.ambient = {settings->ambientLight.r, settings->ambientLight.g, settings->ambientLight.b};
  }
  // Rain and the dark draw the fog in: the settings give how much of the far plane stays clear.
  light.fogEnd = std::max(camera.farClipPlane() * (settings ? std::clamp(settings->fogReach, 0.05f, 1.f) : 1.f), 50.f);
  light.fogStart = light.fogEnd * 0.35f;
  if (settings && settings->skybox) {
    const Color hz = settings->skybox->sky().horizon * settings->skybox->color();
    light.fogColour = {hz.r, hz.g, hz.b};
  } else {
    const Color bg = camera.backgroundColor();
    light.fogColour = {bg.r, bg.g, bg.b};
  }
  return light;
}

}  // namespace eng
