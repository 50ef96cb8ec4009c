#include "state/route_catalogue.h"

#include "platform/scene/scene_object.h"

namespace game {

namespace {
// Numbers come from saved keys and scene wiring: anything outside the list reads as absent.
template <class T>
const T* atNumber(const std::vector<T>& list, int number) {
  if (number < 1 || static_cast<std::size_t>(number) > list.size()) return nullptr;
  return &list[static_cast<std::size_t>(number - 1)];
}
}  // namespace

const City* cityAt(const std::vector<City>& cities, int cityNumber) {
  return cityNumber > kCityCount ? nullptr : atNumber(cities, cityNumber);
}

const CityPaths* routeAt(const City& city, int routeNumber) {
  return routeNumber > kRoutesPerCity ? nullptr : atNumber(city.cityPath, routeNumber);
}

eng::Handle<eng::SceneObject> pathPointsAt(const City& city, int routeNumber) {
  if (routeNumber > kRoutesPerCity) return {};
  const auto* group = atNumber(city.pathPointsObject, routeNumber);
  return group ? *group : eng::Handle<eng::SceneObject>();
}

}  // namespace game
