/*
 * Plays the main menu one look at a time: each step finds which panel is up and makes at most one
 * tap for it, or only notes that it is waiting. The order of the checks is the priority, as an
 * earlier panel hides the later ones. What was tapped before is kept in members, since the store
 * page and the city choice are counted here rather than read from the screen.
 */
#include "autopilot/menu_player.h"

namespace autopilot {

void MenuPlayer::sceneChanged() {
  storeOpen_ = false;
  cityTapped_ = false;
}

void MenuPlayer::step(const Screen& screen, const AutopilotOptions& options, bool done, Hands& hands,
                      std::mt19937& rng) {
  const MenuWords& w = options.words.menu;
  if (done) {
    hands.doing = "done";
    return;
  }
  if (screen.showsAny(w.loadingPanel)) {
    hands.doing = "loading the trip";
    return;
  }
  for (const std::string& stray : w.stray) {
    if (screen.shows(stray)) {
      hands.tap(screen, w.closeStray, {stray}, "close");
      return;
    }
  }
  if (screen.showsAny(w.citiesPanel)) {
    // Leaving the store forgets its page, so the next opening counts from the first bus again.
    storeOpen_ = false;
    citiesStep(screen, options, hands, rng);
    return;
  }
  cityTapped_ = false;
  if (screen.showsAny(w.storePanel)) {
    if (!storeOpen_) {
      // The store always opens on its first bus.
      storeOpen_ = true;
      storeIndex_ = 0;
      buyRefused_ = false;
    }
    storeStep(screen, options, hands);
    return;
  }
  storeOpen_ = false;
  if (screen.showsAny(w.menuPanel)) {
    hands.tap(screen, w.play, w.menuPanel, "Play");
    return;
  }
  hands.doing = "waiting for the menu";
}

void MenuPlayer::storeStep(const Screen& screen, const AutopilotOptions& options, Hands& hands) {
  const MenuWords& w = options.words.menu;
  // A refused purchase turns the goal into bus 0, so the following steps page back instead of
  // trying to buy again.
  const int wanted = buyRefused_ || options.bus < 0 ? 0 : options.bus;
  if (hands.resting()) return;
  if (storeIndex_ != wanted) {
    // Page towards the bus wanted; back to the first through Previous.
    if (wanted > storeIndex_) {
      // The index moves only when the press is accepted, which keeps it level with the bus shown.
      // For bus 2 that is two accepted taps in separate steps, then the choice.
      if (hands.tap(screen, w.nextBus, w.storePanel, "next bus")) ++storeIndex_;
    } else if (hands.tap(screen, w.previousBus, w.storePanel, "previous bus")) {
      --storeIndex_;
    }
    return;
  }
  const bool locked = screen.image(w.lock, w.storePanel) != nullptr;
  if (locked && screen.showsText(w.notEnoughCash)) {
    buyRefused_ = true;
    return;
  }
  // Owned: the button chooses it and opens the cities. Locked: it buys (if cash allows), and
  // the next tap chooses.
  hands.tap(screen, w.choose, w.storePanel, locked ? "buy the bus" : "choose the bus");
}

void MenuPlayer::citiesStep(const Screen& screen, const AutopilotOptions& options, Hands& hands, std::mt19937& rng) {
  const MenuWords& w = options.words.menu;
  if (hands.resting()) return;
  if (!cityTapped_) {
    // Zero means no city yet. A request outside 1-4 draws one, and as nothing resets it, later
    // trips reuse it without touching `rng`.
    if (menuCity_ == 0) menuCity_ = options.city >= 1 && options.city <= 4 ? options.city : 1 + pick(rng, 4);
    if (hands.tap(screen, w.city(menuCity_), w.citiesPanel, "a city")) cityTapped_ = true;
    return;
  }
  hands.tap(screen, w.startTrip, w.citiesPanel, "Next");
}

}  // namespace autopilot
