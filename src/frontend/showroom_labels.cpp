/*
 * Copies the store's shown bus into the showroom's labels every frame, so paging and buying need
 * no notification.
 */
#include "frontend/showroom_labels.h"

#include <algorithm>

#include "frontend/store_manager.h"
#include "platform/ui/text.h"

namespace game {

void ShowroomLabels::update() {
  const StoreManager* s = store.get();
  if (!s || s->StoreElements.empty()) return;
  // The early return above keeps the upper bound at 0 or more.
  const int i = std::clamp(s->shownIndex(), 0, static_cast<int>(s->StoreElements.size()) - 1);
  if (name) name->setText(s->StoreElements[static_cast<std::size_t>(i)]._Name);
  if (action) action->setText(s->shownIsLocked() ? "BUY" : "SELECT");
  if (priceRow) priceRow->setActive(s->shownIsLocked());
  if (ownedRow) ownedRow->setActive(!s->shownIsLocked());
}

}  // namespace game
