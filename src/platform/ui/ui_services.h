#pragma once
// Installs the UI services a scene expects: UiScreen, UiSystem and Overlay (and the rendering
// services they draw with).
namespace eng {

class Engine;

void installUiServices(Engine& engine);

}  // namespace eng
