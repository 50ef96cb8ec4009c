#pragma once
// The gameplay scene ("GamePlay"): the city, the level controller with the route catalogue and
// the cities' start places, the store's buses (the chosen one shown), the driver, the stops and
// their passengers, traffic, the HUD and the trip's panels, cameras, the fade, sound and the
// environment looks.
#include "data/content_set.h"
#include "platform/scene/engine.h"

namespace content {

struct WorldMeshCache;

/// Object names the scene is looked up by (tests, the autopilot).
namespace gameplay {
inline constexpr const char* kLevelController = "LevelController";
inline constexpr const char* kUiRoot = "GamePlayCanvus";
inline constexpr const char* kFollowCamera = "FollowCamera";
inline constexpr const char* kCutSceneCamera = "CutSceneCamera";
inline constexpr const char* kMapCamera = "MapCamera";
inline constexpr const char* kFadeOverlay = "FadeOverlay";
inline constexpr const char* kDriver = "Driver";
inline constexpr const char* kWaitingPassengers = "WaitingPassengers";
inline constexpr const char* kAudio = "AudioRules";
}  // namespace gameplay

/// `meshes`: where the city's merged meshes are kept from one build of `data`'s world to the next.
void buildGamePlayScene(eng::Scene& scene, const Content& data, WorldMeshCache* meshes = nullptr);

}  // namespace content
