#pragma once
// The six panels that can cover the driving screen (pause, mid stop, completion, failure,
// loading, route selection) with their labels and buttons, bound to the trip flow and to the
// route list that share the UI root.
#include <cstdint>
#include <vector>

#include "platform/scene/engine.h"

namespace game {
class GameManager;
class LevelSelection;
}  // namespace game

namespace content {

struct TripPanels {
  eng::SceneObject* pause = nullptr;
  eng::SceneObject* midStop = nullptr;
  eng::SceneObject* complete = nullptr;
  eng::SceneObject* failed = nullptr;
  eng::SceneObject* loading = nullptr;
  eng::SceneObject* routes = nullptr;
  /// The route list's message panel.
  eng::SceneObject* routeMessage = nullptr;
};

/// Builds the panels (all hidden) under `uiRoot`, sets every panel and label field of `flow`
/// and the rows, locks, pictures and message panel of `routeList`. `routePrices` holds the
/// unlock price of each route position.
TripPanels buildTripPanels(eng::SceneObject& uiRoot, game::GameManager& flow, game::LevelSelection& routeList,
                           const std::vector<std::int32_t>& routePrices);

}  // namespace content
