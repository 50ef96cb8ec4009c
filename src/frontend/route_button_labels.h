#pragma once
#include <vector>

#include "platform/scene/engine.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

class LevelSelection;

/// The route list's button words: "DRIVE" for an open route, "UNLOCK $ 500" for a locked one.
class RouteButtonLabels : public eng::ComponentOf<RouteButtonLabels> {
 public:
  eng::Handle<LevelSelection> list;
  std::vector<eng::Handle<eng::Text>> labels;
  void update() override;
};

}  // namespace game
