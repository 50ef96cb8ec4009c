#pragma once
// Steps of a trip in the real gameplay scene, as the player would take them: wait for the
// controls after the intro, stand the bus in a stop's box, choose a route, wait out a stop.
// Placing the bus stands in for driving it there (the scenario test drives for real).
#include <gtest/gtest.h>

#include <string>

#include "bus/player_controller.h"
#include "game_rig.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/gameplay_scene.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip/load_menu.h"

namespace content::test {

inline eng::SceneObject* shownBus(GameRig& rig) { return rig.scene().findWithTag(eng::kPlayerTag); }
inline game::PlayerController* busController(GameRig& rig) {
  eng::SceneObject* bus = shownBus(rig);
  return bus ? bus->getComponent<game::PlayerController>() : nullptr;
}
inline game::GameController* levelController(GameRig& rig) {
  eng::SceneObject* o = rig.object(gameplay::kLevelController);
  return o ? o->getComponent<game::GameController>() : nullptr;
}
inline game::GameManager* tripFlow(GameRig& rig) {
  eng::SceneObject* o = rig.object(gameplay::kUiRoot);
  return o ? o->getComponent<game::GameManager>() : nullptr;
}

/// The player drives: the HUD is up and the vehicle controller takes input.
inline bool playerDrives(GameRig& rig) {
  game::PlayerController* pc = busController(rig);
  eng::SceneObject* bus = shownBus(rig);
  return pc && !pc->iSCutScene && bus->getComponent<eng::VehicleController>()->isActiveAndEnabled() && pc->gamePlayCanvas &&
         pc->gamePlayCanvas->activeInHierarchy();
}

/// Waits out the driver's intro.
inline bool waitForControls(GameRig& rig, double limit = 40.0) {
  return rig.runUntil([&] { return playerDrives(rig); }, limit);
}

/// Stands the bus at rest on `stop`'s reference point, facing the way the stop faces.
inline void standAt(GameRig& rig, const eng::SceneObject& stop) {
  eng::SceneObject* bus = shownBus(rig);
  ASSERT_NE(bus, nullptr);
  bus->transform().setPosition(stop.transform().position() + glm::vec3(0.f, 0.05f, 0.f));
  bus->transform().setEulerAngles({0.f, stop.transform().eulerAngles().y, 0.f});
  auto* body = bus->getComponent<eng::Rigidbody>();
  body->setVelocity(glm::vec3(0.f));
  body->setAngularVelocity(glm::vec3(0.f));
}

/// The saved city's first stop, and the stops of its route `r`.
inline eng::SceneObject* firstStop(GameRig& rig) {
  game::GameController* gc = levelController(rig);
  return gc ? gc->perCity(gc->pessengerPickPoints, rig.read(game::keys::CurrentLevel)) : nullptr;
}
inline const game::CityPaths* route(GameRig& rig, int r) {
  game::GameController* gc = levelController(rig);
  return gc ? gc->routeAt(rig.read(game::keys::CurrentLevel), r) : nullptr;
}

/// Route row `r` (1-based) of the route list, as its button is named.
inline std::string routeButton(int r) { return "Route" + std::to_string(r) + "/Select"; }

}  // namespace content::test
