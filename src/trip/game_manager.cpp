/*
 * Runs the trip's panels and buttons, and pays the player. A trip event opens a result panel
 * through ShowMid, showlevelComplete or showLevelFailed, which stop the countdown and fill the
 * labels from the saved city and route; the first two also add the revenue to the stored cash. The
 * buttons then carry on, move to the next city, restart or leave, by writing the save keys and
 * calling GameController::_GameController with route 0. Next depends on the labels levelComplete
 * wrote, as it works out the following city from their text. Player, found in start(), gives
 * access to the bus.
 */
#include "trip/game_manager.h"

#include "bus/gear_selector.h"

#include "bus/player_controller.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/ad_service.h"
#include "state/cash_math.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/load_menu.h"
#include "trip/timer.h"

namespace game {

eng::Handle<GameManager> GameManager::instance;

namespace {

constexpr float kFullComfort = 100.f;
constexpr float kComfortBonusRate = 1.75f;
constexpr float kTimeBonusRate = 2.f;

// An unset panel counts as not shown.
bool shown(const eng::Handle<eng::SceneObject>& panel) { return panel && panel->activeSelf(); }

void setText(const eng::Handle<eng::Text>& label, const std::string& text) {
  if (label) label->setText(text);
}

// An unset label reads as an empty string, which matches no city in NextCity and so leaves the
// current city unchanged.
std::string textOf(const eng::Handle<eng::Text>& label) { return label ? label->text() : std::string(); }

}  // namespace

// --- fares -------------------------------------------------------------------------------

std::int32_t GameManager::JobFee(std::int32_t routeCash) { return routeCash / 3; }

// Full comfort of 100 gives 175; 55.5 gives 97.125, floored to 97.
std::int32_t GameManager::ComfortBonus(float comfort) { return cash::floorToInt32(comfort * kComfortBonusRate); }

// 30.4 seconds left gives 60.8, floored to 60. Floor rounds downward, so a negative remainder such
// as -0.3 gives -1 and lowers the revenue.
std::int32_t GameManager::TimeBonus(float remainingSeconds) { return cash::floorToInt32(remainingSeconds * kTimeBonusRate); }

std::int32_t GameManager::AddCash(std::int32_t a, std::int32_t b) { return cash::add(a, b); }

std::string GameManager::Money(std::int32_t amount) { return kMoneyPrefix + std::to_string(amount); }

// Returns the city number to store as CurrentLevel, or 0 for no change. Vienna gives 3 whatever
// the start; London gives 1 from Berlin and 2 from Madrid, Vienna or Rome. The comparison is
// exact, so the catalogue's city names must keep the spelling of the constants.
std::int32_t GameManager::NextCity(const std::string& destination, const std::string& start) {
  if (destination == kMadrid) return 1;
  if (destination == kBerlin) return 2;
  if (destination == kVienna) return 3;
  if (destination == kRome) return 4;
  if (destination == kLondon) {
    // London is no starting city: go on from Berlin, or from Madrid when the trip came from Berlin.
    if (start == kMadrid || start == kVienna || start == kRome) return 2;
    if (start == kBerlin) return 1;
  }
  return 0;
}

// --- lifecycle -----------------------------------------------------------------------------

void GameManager::awake() { instance = this; }

// Looked up once and kept: bus(), resetGear() and OnClickRestart all work through this reference,
// and bus() gives nullptr when no tagged object was found.
void GameManager::start() { Player = scene().findWithTag(eng::kPlayerTag); }

// The table is a function-local static, built on the first call and shared afterwards. Renaming an
// entry breaks whatever calls it by that string, including the invoke in LoadGamePlay.
const eng::CallTable& GameManager::callTable() const {
  // Buttons bind to the OnClick operations by name; "loadlevelMain" is the delayed menu load.
  static const auto table = eng::makeCallTable<GameManager>({
      {"loadlevelMain", &GameManager::loadlevelMain},
      {"ShowRouteSelection", &GameManager::ShowRouteSelection},
      {"showPause", &GameManager::showPause},
      {"OnClickPause", &GameManager::OnClickPause},
      {"OnClickResume", &GameManager::OnClickResume},
      {"OnClickHorn", &GameManager::OnClickHorn},
      {"OnClickContinue", &GameManager::OnClickContinue},
      {"OnClickNext", &GameManager::OnClickNext},
      {"OnClickRestart", &GameManager::OnClickRestart},
      {"OnClickHome", &GameManager::OnClickHome},
      {"LoadGamePlay", &GameManager::LoadGamePlay},
      {"OnClickRateUs", &GameManager::OnClickRateUs},
      {"showLoading", &GameManager::showLoading},
      {"ShowMid", &GameManager::ShowMid},
      {"showlevelComplete", &GameManager::showlevelComplete},
      {"showLevelFailed", &GameManager::showLevelFailed},
  });
  return table;
}

// --- panels --------------------------------------------------------------------------------

void GameManager::SetActivePanel(bool ispause, bool isMidStop, bool islevelcomplete, bool islevelfailed,
                                 bool isloading, bool isrouteselection) {
  eng::setActiveIfAlive(PausePanel, ispause);
  eng::setActiveIfAlive(midStopPanel, isMidStop);
  eng::setActiveIfAlive(levelCompletePanel, islevelcomplete);
  eng::setActiveIfAlive(levelFailedPanel, islevelfailed);
  eng::setActiveIfAlive(loadingPanel, isloading);
  eng::setActiveIfAlive(routeSelectionPanael, isrouteselection);
  isPause = ispause;
}

void GameManager::ShowRouteSelection() {
  setAudioPaused(true);
  SetActivePanel(false, false, false, false, false, true);
  time().setTimeScale(ZeroTime);
}

void GameManager::showPause() { Pause(); }

void GameManager::Pause() {
  // A repeated request changes nothing while the pause panel is up.
  if (shown(PausePanel)) return;
  time().setTimeScale(kPauseTimeScale);
  SetActivePanel(true, false, false, false, false, false);
}

// Adds to Pause() the two things OnClickResume undoes: silenced audio and a hidden MainCanvus.
// showPause goes straight to Pause() and does neither.
void GameManager::OnClickPause() {
  setAudioPaused(true);
  eng::setActiveIfAlive(MainCanvus, false);
  Pause();
}

void GameManager::OnClickResume() {
  setAudioPaused(false);
  eng::setActiveIfAlive(MainCanvus, true);
  eng::setActiveIfAlive(PausePanel, false);
  time().setTimeScale(kPlayTimeScale);
  showInterstitial();
}

void GameManager::OnClickHorn() {
  if (busHorn) busHorn->play();
}

void GameManager::OnClickContinue() {
  store().write(keys::IsStationBackground, 0);
  setAudioPaused(false);
  // mid() only stopped the countdown, so it goes on from the time that was left.
  if (Timer* countdown = timer()) countdown->isTimeStart = true;
  PlayerController* busController = bus();
  if (busController) busController->iSCutScene = false;
  eng::setActiveIfAlive(midStopPanel, false);
  eng::setActiveIfAlive(MainCanvus, true);
  if (busController) {
    giveBusControls(*busController, /*enableCameraControl=*/true);
    busController->pickDropCount = 0;
  }
  // The bus records which mid stop it served: retire that one so it is not served twice.
  const std::int32_t served = store().read(keys::IsMidComplete);
  // Any value other than 1 or 2 means no mid stop is waiting to be retired.
  if (served == 1 || served == 2) {
    if (GameController* level = controller()) {
      if (const CityPaths* route = level->routeAt(level->savedCity(), level->savedRoute())) {
        const eng::Handle<eng::SceneObject>& stop = served == 1 ? route->midStop1 : route->midStop2;
        if (stop) {
          stop->setActive(false);
          if (eng::SceneObject* marker = stop->child(0)) marker->setActive(true);
        }
      }
    }
    // Reset even when the route could not be found, so that an old value cannot retire a stop on a
    // later press.
    store().write(keys::IsMidComplete, 0);
  }
}

void GameManager::OnClickNext() {
  store().write(keys::IsStationBackground, 0);
  setAudioPaused(false);
  store().write(keys::RouteSelected, 0);
  // The names come from the labels filled by levelComplete, not from the save. After Madrid to
  // Vienna this stores 3, so the next trip starts where the last one ended.
  if (const std::int32_t next = NextCity(textOf(endCity), textOf(currentCity)); next != 0) {
    store().write(keys::CurrentLevel, next);
  }
  PlayerController* busController = bus();
  if (busController) busController->pessengerComfort = kFullComfort;
  GameController* level = controller();
  // Read after CurrentLevel is written, so this is already the next city; reading it earlier would
  // set the scene up for the city just left.
  const int city = level ? level->savedCity() : 0;
  if (level && level->_Pessengers) {
    if (eng::SceneObject* place = level->perCity(level->pessengersSpwan, city)) {
      level->_Pessengers->transform().setPosition(place->transform().position());
      level->_Pessengers->transform().setRotation(place->transform().rotation());
    }
  }
  if (Timer* countdown = timer()) countdown->isTimeStart = false;
  eng::setActiveIfAlive(MainCanvus, true);
  SetActivePanel(false, false, false, false, false, false);
  time().setTimeScale(kPlayTimeScale);
  store().write(keys::NewPlay, 1);
  if (busController) {
    busController->iSCutScene = false;
    giveBusControls(*busController, /*enableCameraControl=*/false);
  }
  // Route 0 prepares only the city, as the player has still to choose a route. IsStart is not set
  // here, unlike in OnClickRestart, so a bus that has already been placed is not moved back to a
  // start place.
  if (level) level->_GameController(city, 0);
  resetGear();
  showInterstitial();
}

void GameManager::OnClickRestart() {
  setAudioPaused(false);
  if (PlayerController* busController = bus()) busController->pessengerComfort = kFullComfort;
  if (Timer* countdown = timer()) countdown->isTimeStart = false;
  // Hidden here so that _GameController, further down, shows the bus afresh and its enable-time
  // reset runs before it is placed.
  eng::setActiveIfAlive(Player, false);
  eng::setActiveIfAlive(MainCanvus, true);
  // Only the flag is cleared. SelectedPath keeps its value, and savedRoute() below needs it to
  // find the route to put away.
  store().write(keys::RouteSelected, 0);
  store().write(keys::Restart, 1);
  GameController* level = controller();
  const int city = level ? level->savedCity() : 0;
  if (level) {
    if (eng::SceneObject* firstStop = level->perCity(level->pessengerPickPoints, city)) {
      if (eng::SceneObject* marker = firstStop->child(1)) marker->setActive(true);
    }
    // Before the first route choice on a device there is no route to put away.
    const int routeNumber = level->savedRoute();
    const City* cityRecord = level->cityAt(city);
    if (const CityPaths* route = level->routeAt(city, routeNumber); cityRecord && route) {
      eng::setActiveIfAlive(pathPointsAt(*cityRecord, routeNumber), false);
      eng::setActiveIfAlive(route->pathSprite, false);
      eng::setActiveIfAlive(route->pessengerDropPoint, false);
      retireMidStop(route->midStop1);
      retireMidStop(route->midStop2);
    }
    // Must be set before the _GameController call below, which uses it up to put the bus and
    // driver back at the city's start.
    level->IsStart = true;
  }
  SetActivePanel(false, false, false, false, false, false);
  time().setTimeScale(kPlayTimeScale);
  if (level) level->_GameController(city, 0);
  resetGear();
  showInterstitial();
}

void GameManager::resetGear() {
  // A trip that starts over starts in forward, whatever gear the last one ended in.
  if (Player) {
    if (auto* vehicle = Player->getComponent<eng::VehicleController>()) vehicle->resetGear();
  }
  // The search includes inactive objects, so the lever is also reset while it is hidden.
  if (GearSelector* lever = scene().findObjectOfType<GearSelector>(/*includeInactive=*/true)) lever->ResetToForward();
}

void GameManager::OnClickHome() {
  SetActivePanel(false, false, false, false, true, false);
  LoadGamePlay();
}

void GameManager::LoadGamePlay() {
  // Home can be pressed while the pause time scale is in force, so play speed is restored before
  // the delayed load is requested.
  time().setTimeScale(kPlayTimeScale);
  SetActivePanel(false, false, false, false, true, false);
  // Goes through callTable by name; the string must match the entry there or the menu load is not
  // found.
  invoke("loadlevelMain", kMenuLoadDelay);
  showInterstitial();
}

void GameManager::loadlevelMain() {
  engine().loadSceneAsync(kMainMenuScene);
  ALLOperation = true;
}

void GameManager::OnClickRateUs() {
  // An empty address stands for both a missing settings service and an unset value, and ends in a
  // warning instead of an attempt to open it.
  const std::string address = gamePageAddress();
  if (address.empty()) {
    log().warning("No address of the game's store page is set");
    return;
  }
  service<eng::Application>().openURL(address);
}

void GameManager::showLoading() {
  eng::setActiveIfAlive(MainCanvus, false);
  SetActivePanel(false, false, false, false, true, false);
}

// --- results -------------------------------------------------------------------------------

void GameManager::ShowMid() { mid(); }

void GameManager::showlevelComplete() {
  // This test is what keeps a repeated event from paying the same trip twice, because
  // levelComplete itself pays on each call.
  if (!shown(levelCompletePanel)) levelComplete();
}

void GameManager::showLevelFailed() {
  if (!shown(levelFailedPanel)) LevelFailed();
}

void GameManager::mid() {
  time().setTimeScale(kPlayTimeScale);
  // Protects the payment below: a second event while the panel is up returns before payIn. The
  // time scale above is restored either way.
  if (shown(midStopPanel)) return;
  setAudioPaused(true);
  if (Timer* countdown = timer()) countdown->isTimeStart = false;
  const SavedTrip trip = savedTrip();
  const CityPaths* route = trip.routeRecord;
  setText(midcurrentCity, trip.cityRecord ? trip.cityRecord->startingCityName : std::string());
  setText(midendCity, route ? route->endCityName : std::string());
  // The job fee is paid here and again by levelComplete. With a fare of 1000, the integer division
  // gives 333 each time; without a valid route it is 0.
  jobMoney = route ? JobFee(route->cash) : 0;
  setText(midcash, Money(jobMoney));
  totalRevenueMoney = jobMoney;
  setText(midtotalRevenue, Money(totalRevenueMoney));
  payIn(totalRevenueMoney);
  SetActivePanel(false, true, false, false, false, false);
}

void GameManager::levelComplete() {
  time().setTimeScale(kPlayTimeScale);
  setAudioPaused(true);
  eng::setActiveIfAlive(MainCanvus, false);
  Timer* countdown = timer();
  // Stopped before RemainingTime is read for the bonus further down.
  if (countdown) countdown->isTimeStart = false;

  GameController* level = controller();
  // Taken once, so the keys, labels and fee below all describe the same city and route. Either
  // record may be nullptr, hence the separate tests.
  const SavedTrip trip = savedTrip();
  const int city = trip.city, routeNumber = trip.route;
  const City* cityRecord = trip.cityRecord;
  const CityPaths* route = trip.routeRecord;
  // The stops read these back as list indexes when the next trip begins: only valid ones.
  if (cityRecord) store().write(keys::OldCity, city - 1);
  if (route) store().write(keys::OldPath, routeNumber - 1);
  if (level) {
    if (eng::SceneObject* firstStop = level->perCity(level->pessengerPickPoints, city)) {
      if (eng::SceneObject* marker = firstStop->child(1)) marker->setActive(true);
    }
  }
  if (cityRecord && route) {
    eng::setActiveIfAlive(pathPointsAt(*cityRecord, routeNumber), false);
    eng::setActiveIfAlive(route->pathSprite, false);
    retireMidStop(route->midStop1);
    retireMidStop(route->midStop2);
  }
  setText(currentCity, cityRecord ? cityRecord->startingCityName : std::string());
  setText(endCity, route ? route->endCityName : std::string());
  setText(distanceTarvelled, route ? std::to_string(route->pathDistane) + kDistanceSuffix : std::string());

  jobMoney = route ? JobFee(route->cash) : 0;
  setText(cash, Money(jobMoney));
  const PlayerController* busController = bus();
  pessengerComfortMoney = busController ? ComfortBonus(busController->pessengerComfort) : 0;
  setText(pessengerComfort, Money(pessengerComfortMoney));
  timeBonusMoney = countdown ? TimeBonus(countdown->RemainingTime) : 0;
  setText(timeBouns, Money(timeBonusMoney));
  // A fare of 1000, full comfort and 30.4 seconds left give 333 + 175 + 60 = 568. Both additions
  // pin to the 32-bit range, so a huge bonus stops at the limit instead of wrapping.
  totalRevenueMoney = AddCash(AddCash(jobMoney, pessengerComfortMoney), timeBonusMoney);
  setText(totalRevenue, Money(totalRevenueMoney));
  // The total shown on the panel is exactly the amount handed to payIn.
  payIn(totalRevenueMoney);
  SetActivePanel(false, false, true, false, false, false);
  showInterstitial();
}

// Pays nothing and leaves the saved city and route alone, so OnClickRestart can still look up the
// route and put its objects away.
void GameManager::LevelFailed() {
  setAudioPaused(true);
  if (Timer* countdown = timer()) countdown->isTimeStart = false;
  const SavedTrip trip = savedTrip();
  setText(failedCurrentCity, trip.cityRecord ? trip.cityRecord->startingCityName : std::string());
  setText(failedEndCity, trip.routeRecord ? trip.routeRecord->endCityName : std::string());
  SetActivePanel(false, false, false, true, false, false);
}

// --- helpers -------------------------------------------------------------------------------

GameManager::SavedTrip GameManager::savedTrip() const {
  SavedTrip t;
  if (GameController* level = controller()) {
    // savedCity gives 0 for an unusable save, and the lookups below turn 0 into nullptr. Without a
    // controller the defaults of SavedTrip are returned.
    t.city = level->savedCity();
    t.route = level->savedRoute();
    t.cityRecord = level->cityAt(t.city);
    t.routeRecord = level->routeAt(t.city, t.route);
  }
  return t;
}

GameController* GameManager::controller() const {
  return gameController ? gameController->getComponent<GameController>() : nullptr;
}

Timer* GameManager::timer() const { return gameController ? gameController->getComponent<Timer>() : nullptr; }

PlayerController* GameManager::bus() const { return Player ? Player->getComponent<PlayerController>() : nullptr; }

// The marker is switched back on so that the stop is complete when a later trip on this route
// shows it again.
void GameManager::retireMidStop(const eng::Handle<eng::SceneObject>& stop) {
  if (!stop) return;
  if (eng::SceneObject* marker = stop->child(0)) marker->setActive(true);
  stop->setActive(false);
}

// Hands the bus back after a stop: the follow camera replaces the fade camera, physics moves the
// body again and the vehicle takes input. OnClickContinue also enables the camera's FollowCamera
// component; OnClickNext leaves that component as it is.
void GameManager::giveBusControls(PlayerController& busController, bool enableCameraControl) {
  if (busController.followCam) {
    busController.followCam->setActive(true);
    if (enableCameraControl) {
      if (auto* rig = busController.followCam->getComponent<eng::FollowCamera>()) rig->setEnabled(true);
    }
  }
  eng::setActiveIfAlive(busController.fadeCam, false);
  eng::SceneObject& busObject = busController.object();
  if (auto* body = busObject.getComponent<eng::Rigidbody>()) body->setKinematic(false);
  if (auto* vehicle = busObject.getComponent<eng::VehicleController>()) vehicle->setEnabled(true);
}

void GameManager::setAudioPaused(bool paused) {
  if (auto* audio = engine().findService<eng::AudioSystem>()) audio->setPaused(paused);
}

void GameManager::showInterstitial() {
  // The caller carries on at once; nothing waits for the advert.
  if (AdService::instance) AdService::instance->ShowInterstitial();
}

std::string GameManager::gamePageAddress() const {
  const auto* settings = engine().findService<eng::Settings>();
  return settings ? settings->getString(eng::setting_keys::StoreGamePage) : std::string();
}

void GameManager::payIn(std::int32_t amount) {
  // Reads, adds and writes back, pinned at the top: 2147483600 plus 568 is stored as 2147483647.
  store().write(keys::TotalCash, AddCash(store().read(keys::TotalCash), amount));
}

}  // namespace game
