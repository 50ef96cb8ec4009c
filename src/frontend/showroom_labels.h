#pragma once
#include "platform/scene/engine.h"

namespace eng {
class Text;
}  // namespace eng

namespace game {

class StoreManager;

/// The showroom's words: the shown bus's name and what its button does ("BUY" or "SELECT").
class ShowroomLabels : public eng::ComponentOf<ShowroomLabels> {
 public:
  eng::Handle<StoreManager> store;
  eng::Handle<eng::Text> name;
  eng::Handle<eng::Text> action;
  /// Shown only while the bus is for sale, and only once it is owned.
  eng::Handle<eng::SceneObject> priceRow;
  eng::Handle<eng::SceneObject> ownedRow;
  void update() override;
};

}  // namespace game
