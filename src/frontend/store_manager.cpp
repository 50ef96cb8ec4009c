/*
 * Keeps cash, ownership and the chosen bus in the save store, and tracks the shown position and
 * its lock flag in memory. Paging records the old position, then ShowStoreElement hides that
 * model, fills in the new bus and ends in CheckBuyStatus, which sets the flag Buy acts on.
 * Messages go through say, where a new one replaces the one still up.
 */
#include "frontend/store_manager.h"

#include "state/cash_math.h"
#include "frontend/menu_manager.h"
#include "frontend/ui_helpers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/number_format.h"
#include "platform/ui/text.h"
#include "state/save_keys.h"

namespace game {


void StoreManager::start() {
  auto& save = store();
  if (!save.hasKey(keys::TotalCash)) save.write(keys::TotalCash, kStartingCash);
  // Bus 0's key stands for the whole set: once it exists no lock is reset, so purchases survive
  // later starts.
  if (!save.hasKey(keys::playerLock(0))) {
    for (int i = 1; i < count(); ++i) save.write(keys::playerLock(i), 0);
    save.write(keys::playerLock(0), 1);
  }
  if (!save.hasKey(keys::SelectedPlayer)) save.write(keys::SelectedPlayer, 0);
  // The showroom always opens on the first bus, whichever one is selected.
  ShowStoreElement();
}

void StoreManager::Next() {
  if (count() == 0) return;
  OldIndex = Index;
  Index = Index == count() - 1 ? 0 : Index + 1;
  ShowStoreElement();
}

void StoreManager::Previous() {
  if (count() == 0) return;
  OldIndex = Index;
  Index = Index == 0 ? count() - 1 : Index - 1;
  ShowStoreElement();
}

void StoreManager::HideStoreElement() {
  if (OldIndex >= 0 && OldIndex < count()) eng::setActiveIfAlive(StoreElements[OldIndex]._Element, false);
  if (_PriceText) _PriceText->setText({});
}

void StoreManager::ShowStoreElement() {
  // Hiding comes first: at start, or with a single bus, OldIndex equals Index, and the reverse
  // order would switch off the model just shown.
  HideStoreElement();
  if (Index < 0 || Index >= count()) return;
  const _StoreElementProperties& bus = StoreElements[Index];
  if (_PriceText) _PriceText->setText(eng::formatGeneral(bus._Price));
  eng::setActiveIfAlive(bus._Element, true);
  if (Speed) Speed->setFillAmount(bus.speed);
  if (Breaking) Breaking->setFillAmount(bus.breaking);
  if (Handling) Handling->setFillAmount(bus.handling);
  CheckBuyStatus();
}

void StoreManager::CheckBuyStatus() {
  const bool owned = store().read(keys::playerLock(Index)) == 1;
  if (btnBuy) {
    if (eng::Image* picture = btnBuy->image()) picture->setSprite(owned ? NextImage : BuyImage);
  }
  eng::setActiveIfAlive(LockImage, !owned);
  isBuy = !owned;
}

void StoreManager::Buy() {
  if (Index < 0 || Index >= count()) return;
  if (!isBuy) {
    if (MenuManager* m = menu()) m->ShowLevelSelection();
    store().write(keys::SelectedPlayer, Index);
    return;
  }
  const float price = StoreElements[Index]._Price;
  // Compared exactly: through a 32-bit float a cash above 2^24 reads larger than it is and
  // could pay for a bus it cannot afford. A price that is not a number is never affordable.
  const std::int32_t cash = store().read(keys::TotalCash);
  // NaN fails the comparison, so the negation sends it here. Cash 16777219 against a price of
  // 16777220 is refused too, though as a float that cash would round up to the price.
  if (!(static_cast<double>(price) <= static_cast<double>(cash))) {
    say(kNotEnoughCash);
    return;
  }
  // A price of 2.5 takes 2 and one of 3.5 takes 4. Rounding a price no greater than the whole cash
  // never takes more than that cash.
  store().write(keys::TotalCash, cash::subtract(store().read(keys::TotalCash), cash::roundHalfEven(price)));
  store().write(keys::playerLock(Index), 1);
  // Redrawn after the lock is written, so CheckBuyStatus clears isBuy and the next tap selects the
  // bus instead of buying it again.
  ShowStoreElement();
  say(kPurchased);
}

void StoreManager::BackToMenu() {
  if (MenuManager* m = menu()) m->ShowMenu();
  frontend::requestInterstitial();
}

void StoreManager::AddCashWatchVideo() { say(kWatchToGetCash); }

void StoreManager::RewardForWatchVideo() {
  const std::int32_t cash = store().read(keys::TotalCash);
  _TotalCash = static_cast<float>(cash) + static_cast<float>(kVideoReward);
  // The stored sum is worked in whole numbers: the float mirror is only for the labels.
  store().write(keys::TotalCash, cash::add(cash, kVideoReward));
  const std::string shown = eng::formatGeneral(_TotalCash);
  if (TotalCash) TotalCash->setText(shown);
  if (MenuManager* m = menu()) {
    if (m->TotalCash1) m->TotalCash1->setText(shown);
    eng::setActiveIfAlive(m->WatchVideo, false);
  }
}

eng::Sequence StoreManager::ShowDialogue(std::string msg) {
  return frontend::timedMessage(_DialoguePanel, std::move(msg), kMessageSeconds);
}

MenuManager* StoreManager::menu() const { return object().getComponent<MenuManager>(); }

void StoreManager::say(std::string msg) {
  // A message shown 2 seconds ago would otherwise hide the panel 1 second into the new one.
  stopAllSequences();
  startSequence(ShowDialogue(std::move(msg)));
}

}  // namespace game
