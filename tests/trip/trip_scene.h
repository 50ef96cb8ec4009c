#pragma once
// A small gameplay scene for the trip tests: a level controller (GameController + Timer), the
// UI root (GameManager) with its panels and labels, two hidden buses tagged "Player", four
// cities with two routes each, their stops and markers, and a helper that runs code inside a
// frame the way a tap does.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/engine.h"
#include "state/route_catalogue.h"

namespace eng {
class Text;
}

namespace game {
class GameController;
class GameManager;
class Timer;
class PlayerController;
}  // namespace game

namespace triptest {

/// Runs queued functions in its update, inside the frame (as a tap on a button does).
class Act : public eng::ComponentOf<Act> {
 public:
  std::vector<std::function<void()>> queue;
  void update() override {
    auto now = std::move(queue);
    queue.clear();
    for (auto& fn : now) fn();
  }
};

struct RouteObjects {
  eng::Handle<eng::SceneObject> pathPoints, pathSprite, midStop1, midStop2, dropPoint;
};

struct TripScene {
  static constexpr int kRoutes = 2;
  static constexpr int kBuses = 2;
  /// Bus start place of city c (1-based): (100 c, 0, 0), heading 30 c degrees.
  static glm::vec3 busStart(int city) { return {100.f * static_cast<float>(city), 0.f, 0.f}; }
  static float busStartHeading(int city) { return 30.f * static_cast<float>(city); }

  // Route r of city c: fare 500, countdown 120 s, destination from `destinations`.
  std::array<std::array<std::string, kRoutes>, 4> destinations{{
      {"London", "Berlin"}, {"London", "Rome"}, {"Rome", "London"}, {"Madrid", "Vienna"}}};
  float gameTime = 120.f;
  std::int32_t fare = 500;
  /// GameManager's object is built before the level controller's, so start order alone
  /// (not creation order) must show the bus before it is looked up.
  bool managerFirst = true;
  /// More scene content a test adds after the rest.
  std::function<void(eng::Scene&)> extra;

  // Filled while building.
  eng::Handle<game::GameController> controller;
  eng::Handle<game::Timer> timer;
  eng::Handle<game::GameManager> manager;
  eng::Handle<Act> act;
  std::vector<eng::Handle<eng::SceneObject>> buses;
  eng::Handle<eng::SceneObject> driver, passengers, mainCanvas;
  eng::Handle<eng::SceneObject> pausePanel, midPanel, completePanel, failedPanel, loadingPanel, routePanel;
  std::vector<eng::Handle<eng::SceneObject>> pickPoints;
  std::array<std::array<RouteObjects, kRoutes>, 4> routes;
  eng::Handle<eng::Text> mins, secs;
  eng::Handle<eng::Text> midCity, midEnd, midCash, midTotal;
  eng::Handle<eng::Text> city, end, distance, cash, comfort, timeBonus, total, tripTotal;
  eng::Handle<eng::Text> failedCity, failedEnd;

  void build(eng::Scene& scene);

  game::PlayerController& busController(int index) const;
  /// Runs `fn` in the next frame's update.
  void inFrame(eng::Engine& engine, std::function<void()> fn);
  /// Stands in for the bus starting its drop-off at the final stop: the trip flow then waits
  /// for the completion.
  void beginDropOff();
};

/// The bus's drop-off at the final stop begins and its completion comes (the bus's delayed
/// "LevelCompleted"), at once.
void completeTrip(game::GameManager& manager);

/// An engine with the services the trip needs and the scene "GamePlay" built from `trip`,
/// plus an empty "MainMenu" that counts its builds.
struct TripWorld {
  eng::Engine engine;
  TripScene trip;
  int menuBuilds = 0;

  TripWorld();
  /// Builds and starts the scene (one frame).
  void load();
  eng::SaveStore& store() { return engine.store(); }
};

}  // namespace triptest
