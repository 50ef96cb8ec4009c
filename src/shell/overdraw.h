#pragma once
// The overdraw view (--overdraw, F4): instead of being shaded, every fragment that passes the
// depth test adds one step to its pixel under additive blending, red for the scene and green
// for the UI, so the picture shows how many layers each pixel was filled with and its mean says
// what a frame costs a fill-bound renderer.
#include "shell/screenshot.h"

namespace shell {

/// 32 of 255 a layer: bright enough to see at two or three, saturated at eight.
inline constexpr int kLayerStep = 32;
/// Fragment bodies that count one layer of the scene (red) or of the UI (green).
extern const char* const kCountSceneLayerFragment;
extern const char* const kCountUiLayerFragment;

/// Layers a pixel, over the whole picture.
struct OverdrawLayers {
  double scene = 0.0;
  double ui = 0.0;
};
OverdrawLayers countLayers(const Image& picture);

}  // namespace shell
