/*
 * Supplies the shaders that add one step per layer, and turns a picture drawn with them back into
 * average layers per pixel.
 */
#include "shell/overdraw.h"

namespace shell {

// 32 / 255 exactly: each blend adds 32 to the stored byte (kLayerStep).
const char* const kCountSceneLayerFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(32.0 / 255.0, 0.0, 0.0, 1.0); }
)";
const char* const kCountUiLayerFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(0.0, 32.0 / 255.0, 0.0, 1.0); }
)";

OverdrawLayers countLayers(const Image& picture) {
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (pixels == 0 || picture.rgba.size() < pixels * 4) return {};
  double red = 0.0, green = 0.0;
  for (std::size_t i = 0; i < pixels; ++i) {
    red += picture.rgba[i * 4];
    green += picture.rgba[i * 4 + 1];
  }
  // Two pixels with red 64 and 32 sum to 96 over 2 * 32, so 1.5 layers. A byte stops at 255, so no
  // pixel counts for more than 7.97.
  const double perPixel = static_cast<double>(pixels) * kLayerStep;
  return {red / perPixel, green / perPixel};
}

}  // namespace shell
