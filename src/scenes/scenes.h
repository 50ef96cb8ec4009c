#pragma once
// Registers the game's scenes with the engine and sets up the services they use.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/content_set.h"
#include "data/load_result.h"
#include "platform/scene/engine.h"

namespace content {

inline constexpr const char* kStartupScene = "Startup";

/// Adds the services every scene expects to a fresh engine: application and settings (kept if
/// already there), input, audio, UI and rendering, adverts.
void installServices(eng::Engine& engine);
/// Adds the physics world the gameplay scene drives in (kept if already there).
void installPhysics(eng::Engine& engine);

/// Finds the data folder (see findDataDir: `dataOption` is --data DIR, empty when not given),
/// then loads and checks the game's data. A fallback to a second place is logged; a failure's
/// message names the folder or the file, the entry and the fault.
LoadResult<std::shared_ptr<const Content>> loadGameData(const std::string& dataOption, eng::Log& log);

/// Loads and checks the data in `assetsDir`, installs the physics world and registers the
/// start-up scene, "MainMenu" and "GamePlay". When the data cannot be used nothing is
/// registered and the message names the file, the entry and the fault.
[[nodiscard]] std::optional<std::string> registerScenes(eng::Engine& engine, const std::filesystem::path& assetsDir);
/// The same with data already loaded (tests, tools).
void registerScenes(eng::Engine& engine, std::shared_ptr<const Content> data);

void buildStartupScene(eng::Scene& scene);
/// Makes the pictures the menu and the HUD share unless they are there already; the first scene
/// that needs them makes them otherwise. The title card's wait is the time for it.
void prepareArt(eng::Engine& engine);

}  // namespace content
