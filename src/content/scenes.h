#pragma once
// Registers the game's scenes with the engine and sets up the services they use.
#include "platform/scene/engine.h"

namespace content {

inline constexpr const char* kStartupScene = "Startup";

/// Adds the services every scene expects to a fresh engine: application and settings (kept if
/// already there), input, audio, UI and rendering, adverts.
void installServices(eng::Engine& engine);
/// Registers the start-up scene, "MainMenu" and "GamePlay".
void registerScenes(eng::Engine& engine);

void buildStartupScene(eng::Scene& scene);

}  // namespace content
