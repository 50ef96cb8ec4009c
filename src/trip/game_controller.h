#pragma once
// The gameplay scene's level controller. Holds the route catalogue and the per-city start
// places, and puts the scene into the state a trip needs: the chosen bus, the driver and the
// waiting passengers at the city's start, the city's first stop, and once a route is chosen
// that route's stops and markers and the countdown (the Timer on the same object).
//
// Per-city lists are indexed by city number - 1 and hold kCityCount entries.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/engine.h"
#include "state/route_catalogue.h"

namespace game {

class Timer;
class PlayerController;

class GameController : public eng::ComponentOf<GameController> {
 public:
  /// Slots of the current route's waypoint list.
  static constexpr int kPointSlots = kMaxDistanceWaypoints;
  /// Starts before everything that looks the bus up by its "Player" tag: this is what shows it.
  static constexpr int kExecutionOrder = -100;

  // Scene references.
  /// The group of passengers waiting at a city's first stop.
  eng::Handle<eng::SceneObject> _Pessengers;
  /// One drivable bus per store bus, by bus index ("SelectedPlayer"); all but one stay hidden.
  std::vector<eng::Handle<eng::SceneObject>> bus;
  /// Each city's first stop; its child 1 is that stop's parking marker.
  std::vector<eng::Handle<eng::SceneObject>> pessengerPickPoints;
  /// Where the bus stands when a city begins.
  std::vector<eng::Handle<eng::SceneObject>> busStartSpwan;
  /// Where the driver stands when a city begins.
  std::vector<eng::Handle<eng::SceneObject>> driverSpwan;
  /// Where the waiting passenger group stands.
  std::vector<eng::Handle<eng::SceneObject>> pessengersSpwan;
  /// The route catalogue.
  std::vector<City> cities;

  /// True when the next setup call must also place the bus and the driver.
  bool IsStart = false;

  /// The driver character of the intro (a scene reference kept private).
  void setDriver(eng::Handle<eng::SceneObject> d) { driver = std::move(d); }
  const eng::Handle<eng::SceneObject>& driverObject() const { return driver; }
  /// The current route's distance waypoints, kPointSlots slots (empty ones unset).
  const std::vector<eng::Handle<eng::SceneObject>>& routePoints() const { return points; }

  /// Sets the scene up for city `cityNum` (1-4); with `pathNUm` 1-4 also starts that route.
  /// `pathNUm` 0 places what a city needs and leaves the route untouched. Any other city
  /// number only resets the countdown's reference instant.
  void _GameController(int cityNum, int pathNUm);

  // Lookups by the saved numbers. A saved value outside its range (an edited or damaged
  // save) reads as no valid choice and is logged once per value.
  /// "CurrentLevel" when it names a city of the catalogue, else 0.
  int savedCity();
  /// "SelectedPath" when it names a route of the saved city, else 0.
  int savedRoute();
  /// The bus of "SelectedPlayer", or nullptr when that index names no bus.
  eng::SceneObject* chosenBus();
  /// The city record of `cityNumber`, or nullptr.
  const City* cityAt(int cityNumber) const { return game::cityAt(cities, cityNumber); }
  /// The route record of `routeNumber` in `cityNumber`, or nullptr.
  const CityPaths* routeAt(int cityNumber, int routeNumber) const;
  /// Per-city list entry for `cityNumber`, or nullptr.
  eng::SceneObject* perCity(const std::vector<eng::Handle<eng::SceneObject>>& list, int cityNumber) const;

  Timer* timer() const;

  int executionOrder() const override { return kExecutionOrder; }
  void start() override;

 private:
  /// Logs a saved value outside its range, once per key and value.
  void reportBadSave(std::string_view key, std::int32_t value, std::string_view limit);

  eng::Handle<eng::SceneObject> driver;
  std::vector<eng::Handle<eng::SceneObject>> points;
  [[maybe_unused]] std::int32_t seleced = 0;
  std::set<std::pair<std::string, std::int32_t>> reported_;
};

}  // namespace game
