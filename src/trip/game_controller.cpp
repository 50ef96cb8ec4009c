/*
 * Puts the gameplay scene into the state a trip needs, in two stages driven by _GameController.
 * The city stage places passengers and first stop and, while IsStart is set, the bus and driver;
 * the route stage shows the route's objects, loads the countdown and copies its waypoints into
 * points. Saved numbers pass through savedCity, savedRoute and chosenBus, which turn an unusable
 * value into 0 or nullptr, so the setup code needs only simple tests. start() must run first,
 * since it sizes points and sets IsStart.
 */
#include "trip/game_controller.h"

#include <algorithm>
#include <string>

#include "bus/player_controller.h"
#include "platform/app/application.h"
#include "state/save_keys.h"
#include "trip/timer.h"

namespace game {

namespace {

constexpr float kFullComfort = 100.f;

}  // namespace

void GameController::start() {
  service<eng::Application>().setKeepScreenAwake(true);
  points.assign(kPointSlots, {});
  IsStart = true;
  store().write(keys::SpwanPointsGenrated, 0);
  // With no valid saved city this passes 0, so the call returns before the city part and IsStart
  // stays true; the first later call with a valid city then places the bus and driver.
  _GameController(savedCity(), 0);
}

void GameController::_GameController(int cityNum, int pathNUm) {
  if (Timer* countdown = timer()) countdown->t = static_cast<float>(time().time());
  if (cityNum < 1 || cityNum > kCityCount) return;

  // City part.
  eng::SceneObject* chosen = chosenBus();
  if (chosen) {
    if (auto* controller = chosen->getComponent<PlayerController>()) controller->pessengerComfort = kFullComfort;
  }
  if (eng::SceneObject* place = perCity(pessengersSpwan, cityNum); place && _Pessengers) {
    _Pessengers->transform().setPosition(place->transform().position());
    _Pessengers->transform().setRotation(place->transform().rotation());
  }
  if (eng::SceneObject* firstStop = perCity(pessengerPickPoints, cityNum)) firstStop->setActive(true);
  if (IsStart) {
    if (chosen) {
      // Showing the bus runs its enable-time reset at once; place it afterwards.
      chosen->setActive(true);
      if (eng::SceneObject* place = perCity(busStartSpwan, cityNum)) {
        chosen->transform().setPosition(place->transform().position());
        chosen->transform().setLocalRotation(place->transform().localRotation());
      }
    }
    if (eng::SceneObject* place = perCity(driverSpwan, cityNum); place && driver) {
      driver->transform().setPosition(place->transform().position());
      driver->transform().setLocalRotation(place->transform().localRotation());
    }
    // Cleared only after a valid city has been handled, so later calls move the passengers but
    // leave the bus and driver where they stand until someone sets IsStart again.
    IsStart = false;
  }

  // Route 0 ends here, with the countdown's gameTime, RemainingTime and isTimeStart untouched.
  if (pathNUm < 1 || pathNUm > kRoutesPerCity) return;

  // Route part.
  const City* city = cityAt(cityNum);
  const CityPaths* route = routeAt(cityNum, pathNUm);
  if (!city || !route) return;
  eng::setActiveIfAlive(pathPointsAt(*city, pathNUm), true);
  eng::setActiveIfAlive(route->pathSprite, true);
  eng::setActiveIfAlive(route->midStop1, true);
  eng::setActiveIfAlive(route->midStop2, true);
  eng::setActiveIfAlive(route->pessengerDropPoint, true);
  if (Timer* countdown = timer()) {
    countdown->gameTime = route->gameTime;
    countdown->RemainingTime = route->gameTime;
    countdown->isTimeStart = true;
  }
  if (points.size() < static_cast<std::size_t>(kPointSlots)) points.resize(kPointSlots);
  // The smaller size bounds the copy: a route with 10 waypoints fills the 8 slots and its last two
  // are dropped.
  const std::size_t count = std::min(route->distanceWaypoints.size(), points.size());
  for (std::size_t k = 0; k < count; ++k) points[k] = route->distanceWaypoints[k];
}

int GameController::savedCity() {
  if (!store().hasKey(keys::CurrentLevel)) return 0;
  const std::int32_t value = store().read(keys::CurrentLevel);
  if (!cityAt(value)) {
    reportBadSave(keys::CurrentLevel, value, "names no city of the catalogue (1 to 4)");
    return 0;
  }
  return value;
}

int GameController::savedRoute() {
  if (!store().hasKey(keys::SelectedPath)) return 0;
  const std::int32_t value = store().read(keys::SelectedPath);
  if (value < 1 || value > kRoutesPerCity) {
    reportBadSave(keys::SelectedPath, value, "is outside 1 to 4");
    return 0;
  }
  // The city is needed because routes are numbered per city: a saved 4 passes the range test above
  // but is still refused when the city has only three routes.
  const int city = savedCity();
  if (city == 0) return 0;
  if (!routeAt(city, value)) {
    reportBadSave(keys::SelectedPath, value, "names no route of the current city");
    return 0;
  }
  return value;
}

eng::SceneObject* GameController::chosenBus() {
  const std::int32_t index = store().read(keys::SelectedPlayer);
  // Bus indexes start at 0, unlike city and route numbers, so index 0 is valid and bus.size() is
  // the first one refused.
  if (index < 0 || static_cast<std::size_t>(index) >= bus.size() || !bus[static_cast<std::size_t>(index)]) {
    reportBadSave(keys::SelectedPlayer, index, "names no bus of the scene");
    return nullptr;
  }
  return bus[static_cast<std::size_t>(index)].get();
}

const CityPaths* GameController::routeAt(int cityNumber, int routeNumber) const {
  const City* city = cityAt(cityNumber);
  return city ? game::routeAt(*city, routeNumber) : nullptr;
}

eng::SceneObject* GameController::perCity(const std::vector<eng::Handle<eng::SceneObject>>& list,
                                          int cityNumber) const {
  if (cityNumber < 1 || cityNumber > kCityCount || static_cast<std::size_t>(cityNumber) > list.size()) {
    return nullptr;
  }
  return list[static_cast<std::size_t>(cityNumber - 1)].get();
}

Timer* GameController::timer() const { return object().getComponent<Timer>(); }

void GameController::reportBadSave(std::string_view key, std::int32_t value, std::string_view limit) {
  // emplace reports false for a pair already in the set. The lookups run again on each panel and
  // button action, so without this one bad save would repeat its warning; a different bad value
  // under the same key is still logged.
  if (!reported_.emplace(std::string(key), value).second) return;
  log().warning("Saved \"" + std::string(key) + "\" = " + std::to_string(value) + " " + std::string(limit) +
                ": treated as no valid choice");
}

}  // namespace game
