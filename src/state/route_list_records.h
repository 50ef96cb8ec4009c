#pragma once
// The route list's row records. Row i shows route i + 1 of the current city; lock controls
// belong to the route position, shared by every city.
#include <cstdint>

#include "platform/scene/handle.h"

namespace eng {
class Text;
class Button;
class Image;
}  // namespace eng

namespace game {

/// The text labels of one row of the route list.
struct RoutesSelection {
  /// The city's startingCityName.
  eng::Handle<eng::Text> currentStation;
  /// The route's endCityName.
  eng::Handle<eng::Text> nextStation;
  /// pathDistane followed by " KM".
  eng::Handle<eng::Text> distance;
  /// The route's shown trip time, hours and minutes.
  eng::Handle<eng::Text> time;
};

/// The lock controls of one route position.
struct RouteDetail {
  /// The route's button: select picture when unlocked, buy picture when locked.
  eng::Handle<eng::Button> BtnSelect;
  /// Cash needed to unlock the route, cash units.
  std::int32_t price = 0;
  /// Lock icon, shown while the route is locked.
  eng::Handle<eng::Image> LockImage;
};

}  // namespace game
