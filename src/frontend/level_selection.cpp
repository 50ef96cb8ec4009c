/*
 * Lets the player pick a city in the menu and pick or buy a route in the gameplay scene, with the
 * save store as the link between the two. Taps write keys, and the markers, buttons and rows are
 * then redrawn from those keys. isBuy is a working copy of the route locks in which true means
 * locked, so it has to be refreshed whenever a lock key changes. Both ways of taking a route end
 * in chooseRoute, which hands city and path to the level setup and lets time run.
 */
#include "frontend/level_selection.h"

#include <algorithm>
#include <cmath>

#include "state/cash_math.h"
#include "frontend/menu_manager.h"
#include "frontend/ui_helpers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/number_format.h"
#include "platform/ui/text.h"
#include "state/route_catalogue.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"

namespace game {


// The text here must match the name passed to invoke in OnClickUnlockRoute, which finds the method
// by it.
const eng::CallTable& LevelSelection::callTable() const {
  static const auto table = eng::makeCallTable<LevelSelection>({{"AdsShow", &LevelSelection::AdsShow}});
  return table;
}

void LevelSelection::start() {
  _TotalCash = static_cast<float>(store().read(keys::TotalCash));
  // All false would read as all unlocked; FillAll below loads the real locks, after the first
  // position has been written as open.
  isBuy.fill(false);
  // The first route position is always open.
  store().write(keys::routeLock(0), 1);
  Selector();
  t = static_cast<float>(time().time());
  FillAll();
}

void LevelSelection::update() {
  // A value of 1 asks for one redraw. Clearing it afterwards keeps the rows from being rebuilt on
  // every frame.
  if (store().read(keys::HitTrigger) != 1) return;
  FillAll();
  store().write(keys::HitTrigger, 0);
}

// Returns 0 both for a missing key and for a number outside the cities, so callers must test for 0
// before subtracting 1 to get an index.
int LevelSelection::chosenCity() const {
  if (!store().hasKey(keys::CurrentLevel)) return 0;
  const std::int32_t city = store().read(keys::CurrentLevel);
  return city >= 1 && city <= kCityCount ? city : 0;
}

// A position outside the list reads as unlocked instead of indexing past the array.
bool LevelSelection::isLocked(int position) const {
  return position >= 0 && position < kRouteSlots && isBuy[static_cast<std::size_t>(position)];
}

void LevelSelection::onClickLevel(int Level_No) {
  store().write(keys::CurrentLevel, Level_No);
  Selector();
}

void LevelSelection::Selector() {
  if (!store().hasKey(keys::CurrentLevel)) return;
  // A saved number outside the cities matches no marker: no city reads as chosen.
  const std::int32_t city = store().read(keys::CurrentLevel);
  for (std::size_t i = 0; i < citySelector.size(); ++i) {
    // Cities count from 1 and elements from 0: a saved 3 lights element 2 and turns the others
    // off.
    eng::setActiveIfAlive(citySelector[i], city == static_cast<std::int32_t>(i) + 1);
  }
}

void LevelSelection::OnClickNext() {
  if (chosenCity() != 0) {
    if (MenuManager* m = menu()) m->LoadGamePlay();
    return;
  }
  say(kSelectCityFirst);
}

void LevelSelection::onClickBack() {
  if (MenuManager* m = menu()) m->Store();
  frontend::requestInterstitial();
}

void LevelSelection::OnClickSelect(int path) { chooseRoute(path); }

void LevelSelection::chooseRoute(int path) {
  // A saved city the level setup refuses (an edited or damaged save) would start no route: the
  // bus would board with none. Nothing is recorded and the list stays up.
  if (gameController && !gameController->routeAt(gameController->savedCity(), path)) {
    log().warning("Route " + std::to_string(path) + " cannot start: the saved \"" + std::string(keys::CurrentLevel) +
                  "\" names no city of the catalogue");
    say(kNoSuchCity);
    return;
  }
  store().write(keys::SelectedPath, path);
  if (gameController) gameController->_GameController(store().read(keys::CurrentLevel), path);
  // Raised only after the level setup has been given the route; a refused city returns earlier and
  // leaves this key and the time scale untouched.
  store().write(keys::RouteSelected, 1);
  if (GameManager* f = flow()) eng::setActiveIfAlive(f->routeSelectionPanael, false);
  time().setTimeScale(1.f);
}

void LevelSelection::OnClickUnlockRoute(int path) {
  const int p = path - 1;
  // The position must fit both the lock array and the scene's list: with three entries in
  // routeDetail, path 4 gives p = 3 and is refused.
  if (p < 0 || p >= kRouteSlots || p >= static_cast<int>(routeDetail.size())) {
    log().error("Route button wired to route " + std::to_string(path) + ", which the list does not have");
    return;
  }
  const std::int32_t cash = store().read(keys::TotalCash);
  _TotalCash = static_cast<float>(cash);
  if (!isBuy[static_cast<std::size_t>(p)]) {
    chooseRoute(path);
    invoke("AdsShow", kAdDelay);
    return;
  }
  const std::int32_t price = routeDetail[static_cast<std::size_t>(p)].price;
  // Whole numbers throughout: through a float a large cash could pass a price it does not cover.
  if (cash >= price) {
    const std::int32_t left = cash::subtract(cash, price);
    _TotalCash = static_cast<float>(left);
    store().write(keys::TotalCash, left);
    store().write(keys::routeLock(p), 1);
    // Has to follow the lock write, because it rebuilds the buttons, icons and isBuy from the
    // saved keys; run earlier it would draw the route as still locked.
    CheckBuyStatus();
    say(kUnlocked);
    isBuy[static_cast<std::size_t>(p)] = false;
    return;
  }
  debugLog("Not Enough Coins!");
  say("Not Enough Cash! " + std::to_string(price) + " $ Required To Unlock");
}

void LevelSelection::CheckBuyStatus() {
  // The shorter of the two lengths bounds the loop, so a scene list of any size stays inside both
  // containers.
  const std::size_t slots = std::min(routeDetail.size(), isBuy.size());
  for (std::size_t i = 0; i < slots; ++i) {
    const bool open = store().read(keys::routeLock(static_cast<int>(i))) == 1;
    const RouteDetail& detail = routeDetail[i];
    if (detail.BtnSelect) {
      if (eng::Image* picture = detail.BtnSelect->image()) picture->setSprite(open ? imageSelect : imageBuy);
    }
    eng::setActiveIfAlive(detail.LockImage, !open);
    isBuy[i] = !open;
  }
}

void LevelSelection::FillAll() {
  // Done before the early returns, so locks are refreshed even when there is no city or level
  // setup to fill the rows from.
  CheckBuyStatus();
  if (routes.empty() || !gameController) return;
  // A saved city outside the catalogue (edited or damaged save) leaves the rows as they are.
  const int cityNumber = chosenCity();
  const City* city = cityNumber != 0 ? gameController->cityAt(cityNumber) : nullptr;
  if (!city) return;
  const auto cityIndex = static_cast<std::size_t>(cityNumber - 1);
  for (std::size_t i = 0; i < routes.size(); ++i) {
    if (showImage && cityIndex < titleImages.size()) showImage->setSprite(titleImages[cityIndex]);
    const RoutesSelection& row = routes[i];
    if (row.currentStation) row.currentStation->setText(city->startingCityName);
    const CityPaths* route = routeAt(*city, static_cast<int>(i) + 1);
    // A row without a matching route keeps its old destination, distance and time; only its
    // starting station has been updated by now.
    if (!route) continue;
    if (row.nextStation) row.nextStation->setText(route->endCityName);
    if (row.distance) row.distance->setText(std::to_string(route->pathDistane) + " KM");
    // gameTime is the input of TimeConversion, and hours and minutes are its output. After the
    // loop they hold the values of the last row that had a route.
    gameTime = route->gameShowTime;
    TimeConversion();
    if (row.time) row.time->setText(FormatTripTime(hours, minutes));
  }
}

void LevelSelection::TimeConversion() {
  // The list shows the time a trip on the route gives: what has passed since the scene began
  // does not shorten it (a second visit to the first stop used to read all zeros).
  elapsed = static_cast<float>(time().time()) - t;
  RemainingTime = std::max(gameTime, 0.f);
  // For 5430 seconds this gives 1 hour; the remaining 1830 seconds are 30.5 minutes, rounded down
  // to 30. A negative time has already become 0.
  hours = cash::truncateToInt32(std::floor(RemainingTime / 3600.f));
  // Multiplied in 64 bits because hours may be as large as the 32-bit limit, and 3600 times that
  // would overflow.
  const auto wholeHours = static_cast<float>(static_cast<std::int64_t>(hours) * 3600);
  minutes = cash::truncateToInt32(std::floor((RemainingTime - wholeHours) / 60.f));
}

std::string LevelSelection::FormatTripTime(std::int32_t h, std::int32_t m) {
  return eng::formatZeroPad2(h) + " Hours " + eng::formatZeroPad2(m) + " Mints";
}

eng::Sequence LevelSelection::ShowDialogue(std::string msg) {
  return frontend::timedMessage(_DialoguePanel, std::move(msg), kMessageSeconds);
}

void LevelSelection::AdsShow() { frontend::requestInterstitial(); }

// Looks on this component's own object. The result is null where no such component sits there, so
// callers test it.
MenuManager* LevelSelection::menu() const { return object().getComponent<MenuManager>(); }

GameManager* LevelSelection::flow() const { return object().getComponent<GameManager>(); }

void LevelSelection::say(std::string msg) {
  // An older message's timer would otherwise hide the panel too soon: a message two seconds old
  // would close the new one after one second.
  stopAllSequences();
  startSequence(ShowDialogue(std::move(msg)));
}

}  // namespace game
