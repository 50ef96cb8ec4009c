#pragma once
// The names and labels by which the player recognises the game's screens, buttons and
// read-outs. A person reads "Continue" on a button or sees the route list come up; the
// autopilot looks for the same things by their object names or their visible labels. Every
// entry lists the ways the scenes may call the thing; the first match wins.
#include <string>

#include "autopilot/screen.h"

namespace autopilot {

struct MenuWords {
  Names menuPanel{"MenuPanel"};
  Names storePanel{"StorePanel"};
  Names citiesPanel{"LevelSelectionPanel"};
  Names loadingPanel{"LoadingPanel"};
  /// Panels the autopilot never means to open; it closes them if it finds them up.
  Names stray{"QuitPanel", "SettingPanel", "WatchVideo"};
  Names closeStray{"No", "OnClickNO", "Back", "Close", "Cancel", "OnClickCancel", "ShowMenu"};

  Names play{"Play", "OnclickPlay", "PlayButton"};
  /// The store's buy-or-choose button.
  Names choose{"btnBuy", "Buy", "Select", "Choose", "Buy()"};
  Names nextBus{"Next", "NextBus", "Next()", ">"};
  Names previousBus{"Previous", "PreviousBus", "Previous()", "Prev", "<"};
  Names lock{"LockImage", "Lock", "LockIcon"};
  Names price{"_PriceText", "PriceText", "Price"};
  /// The city selection's go button.
  Names startTrip{"Next", "OnClickNext", "Start", "Go"};
  /// Button of city number c: its label is the city's name, or it is called "City" + c.
  Names city(int cityNumber) const;
  /// Fragments of the store's messages.
  std::string notEnoughCash = "Not Enough Cash";
  std::string purchased = "Purchased";
};

struct TripWords {
  Names routeList{"routeSelectionPanael", "RouteSelectionPanel", "routeSelectionPanel"};
  Names midStop{"midStopPanel", "MidStopPanel"};
  Names complete{"levelCompletePanel", "LevelCompletePanel"};
  Names failed{"levelFailedPanel", "LevelFailedPanel"};
  Names pause{"PausePanel", "pausePanel"};
  Names loading{"loadingPanel", "LoadingPanel"};

  Names continueTrip{"Continue", "OnClickContinue"};
  Names next{"Next", "OnClickNext"};
  Names restart{"Restart", "OnClickRestart", "Retry"};
  Names home{"Home", "OnClickHome", "Menu", "MainMenu"};
  Names resume{"Resume", "OnClickResume"};
  Names pauseButton{"Pause", "OnClickPause", "PauseButton", "showPause"};
  /// Route rows' buttons; when none is called so, every other button of the list counts,
  /// top row first.
  Names routeButton{"BtnSelect", "Select", "Route", "RouteButton", "Drive"};
  Names routeLock{"LockImage", "Lock", "LockIcon"};
  /// Sprites a locked route's button shows.
  Names lockedSprite{"imageBuy", "buy", "locked", "lock"};
  std::string unlocked = "Unlocked Successfully";
  std::string notEnoughCash = "Not Enough Cash";

  // Read-outs.
  Names currentCity{"currentCity"};
  Names endCity{"endCity"};
  Names distance{"distanceTarvelled"};
  Names jobFee{"cash"};
  Names comfortBonus{"pessengerComfort"};
  Names timeBonus{"timeBouns"};
  Names total{"totalRevenue"};
  Names midCity{"midcurrentCity"};
  Names midDestination{"midendCity"};
  Names midJobFee{"midcash"};
  Names midTotal{"midtotalRevenue"};
  Names failedCity{"failedCurrentCity"};
  Names failedDestination{"failedEndCity"};
  Names minutes{"mins"};
  Names seconds{"secs"};
  Names comfortBar{"passengerMode", "ComfortBar", "Comfort/Fill"};
  /// A route row's destination label.
  Names nextStation{"nextStation"};
};

struct Vocabulary {
  MenuWords menu;
  TripWords trip;
};

}  // namespace autopilot
