#pragma once
// The menu scene ("MainMenu"): the menu controller object (main menu, bus store and city
// selection), the seven menu panels, the street scenery behind the main menu, the showroom
// with one model per store bus, the menu music, the ad wrapper, a camera and the light.
#include "data/content_set.h"
#include "platform/scene/engine.h"

namespace content {

/// Object names the scene is looked up by (tests, the autopilot).
namespace menu {
inline constexpr const char* kController = "MenuController";
inline constexpr const char* kCanvas = "MenuCanvas";
inline constexpr const char* kShowroom = "StoreElements";
inline constexpr const char* kScenery = "MenuElements";
}  // namespace menu

void buildMainMenuScene(eng::Scene& scene, const Content& data);

}  // namespace content
