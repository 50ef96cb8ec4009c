#pragma once
// Installs the rendering services a scene expects: Screen, RenderSettings and RenderAssets
// (with the built-in resources).
namespace eng {

class Engine;

void installRenderServices(Engine& engine);

}  // namespace eng
