/*
 * Rewrites the route buttons every frame from the list's lock state and prices, pairing label i
 * with route i and stopping at the shorter list.
 */
#include "frontend/route_button_labels.h"

#include "frontend/level_selection.h"
#include "platform/ui/text.h"
#include "trip/game_manager.h"

namespace game {

void RouteButtonLabels::update() {
  const LevelSelection* l = list.get();
  if (!l) return;
  for (std::size_t i = 0; i < labels.size() && i < l->routeDetail.size(); ++i) {
    if (!labels[i]) continue;
    const int position = static_cast<int>(i);
    labels[i]->setText(l->isLocked(position) ? "UNLOCK  " + GameManager::Money(l->routeDetail[i].price) : "DRIVE");
  }
}

}  // namespace game
