#pragma once
// Where the player chooses to drive. One component in two scenes: in the menu it is the city
// selection (a tap stores the city number, Next loads the gameplay scene); in the gameplay
// scene it is the route list of the current city, where a route is chosen or unlocked with
// cash. Route locks belong to the route position and are shared by every city.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "state/route_list_records.h"

namespace eng {
class Image;
}  // namespace eng

namespace game {

class GameController;
class GameManager;
class MenuManager;

class LevelSelection : public eng::ComponentOf<LevelSelection> {
 public:
  /// Route positions of the list.
  static constexpr int kRouteSlots = 4;
  /// Scaled seconds a message stays up.
  static constexpr double kMessageSeconds = 3.0;
  /// Scaled seconds from choosing an unlocked route with the unlock button to the interstitial.
  static constexpr double kAdDelay = 200.0;

  static constexpr const char* kSelectCityFirst = "Please First Select Starting City";
  /// Shown when the saved city is not one the game knows, so no route can start.
  static constexpr const char* kNoSuchCity = "This City Is Not Known: Go Home And Choose A City";
  static constexpr const char* kUnlocked = "Unlocked Successfully!";

  // Scene references.
  /// Message panel; the first text label on it or its children shows the message.
  eng::Handle<eng::SceneObject> _DialoguePanel;
  /// One highlight per city, in city order (element 0 = city 1).
  std::vector<eng::Handle<eng::Image>> citySelector;
  /// One row of labels per route position.
  std::vector<RoutesSelection> routes;
  /// Sprite names: one picture per city, in city order.
  std::vector<std::string> titleImages;
  /// Shows the current city's picture on the route list.
  eng::Handle<eng::Image> showImage;
  /// The gameplay scene's level setup; its cities are the route catalogue.
  eng::Handle<GameController> gameController;
  /// Sprite names of a route button: may be driven, locked.
  std::string imageSelect;
  std::string imageBuy;
  /// Per route position: its button, unlock price, lock icon.
  std::vector<RouteDetail> routeDetail;

  /// Menu: stores `Level_No` (1-based) as the chosen city, then Selector().
  void onClickLevel(int Level_No);
  /// Highlights the chosen city's marker and hides the others.
  void Selector();
  /// Menu: loads the gameplay scene once a city is chosen, else says so.
  void OnClickNext();
  /// Menu: back to the bus store, then an interstitial.
  void onClickBack();
  /// Gameplay: chooses route `path` (1-based) without looking at its lock.
  void OnClickSelect(int path);
  /// Gameplay: chooses route `path` if unlocked (interstitial kAdDelay later), else tries to
  /// unlock it with cash.
  void OnClickUnlockRoute(int path);
  /// Lock states, then every row for the current city.
  void FillAll();
  /// Button pictures, lock icons and isBuy from the "RouteLock" keys.
  void CheckBuyStatus();
  /// Converts gameTime, less the scaled seconds since start, into hours and minutes.
  void TimeConversion();
  /// Timed message: panel shown with `msg`, hidden kMessageSeconds later. Callers stop their
  /// running sequences first, then run it.
  eng::Sequence ShowDialogue(std::string msg);
  /// Asks the ad service for an interstitial.
  void AdsShow();

  /// "HH Hours MM Mints" for `hours` and `minutes`.
  static std::string FormatTripTime(std::int32_t hours, std::int32_t minutes);
  /// The chosen city number when it names a city (1..kCityCount), else 0.
  int chosenCity() const;
  /// True while route position `position` (0-based) is locked.
  bool isLocked(int position) const;
  std::int32_t shownHours() const { return hours; }
  std::int32_t shownMinutes() const { return minutes; }

  void start() override;
  void update() override;
  const eng::CallTable& callTable() const override;

 private:
  MenuManager* menu() const;
  GameManager* flow() const;
  /// Steps shared by both ways of choosing a route.
  void chooseRoute(int path);
  /// Stops running messages and shows `msg`.
  void say(std::string msg);

  float elapsed = 0.f;
  float t = 0.f;
  float gameTime = 0.f;
  float RemainingTime = 0.f;
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  float _TotalCash = 0.f;
  std::array<bool, kRouteSlots> isBuy{};
  [[maybe_unused]] bool inti = true;
};

}  // namespace game
