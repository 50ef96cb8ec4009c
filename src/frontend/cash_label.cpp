/*
 * Copies the saved cash into the label on every update, and does nothing while no label is set.
 */
#include "frontend/cash_label.h"

#include "platform/ui/text.h"
#include "state/save_keys.h"
#include "trip/game_manager.h"

namespace game {

void CashLabel::update() {
  if (label) label->setText(GameManager::Money(store().read(keys::TotalCash)));
}

}  // namespace game
