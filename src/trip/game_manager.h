#pragma once
// The gameplay scene's trip flow. Owns the six panels that can cover the driving screen
// (pause, mid stop, completion, failure, loading, route selection) and shows at most one,
// pauses and resumes through the time scale and the global audio pause, opens the route list
// at the first stop, pays the fares, and carries out continue, next trip, restart and home.
// Sits on the gameplay UI root; reaches GameController and Timer on its `gameController`
// object and the bus through `Player`.
#include <cstdint>
#include <string>

#include "platform/scene/engine.h"

namespace eng {
class Text;
class AudioSource;
}  // namespace eng

namespace game {

class GameController;
struct City;
struct CityPaths;
class Timer;
class PlayerController;

class GameManager : public eng::ComponentOf<GameManager> {
 public:
  // Time scales of the flow.
  static constexpr float kPlayTimeScale = 1.f;
  /// While the pause panel is shown.
  static constexpr float kPauseTimeScale = 0.001f;
  /// Scaled seconds from Home to the menu scene load.
  static constexpr double kMenuLoadDelay = 2.0;
  static constexpr const char* kMoneyPrefix = "$ ";
  static constexpr const char* kDistanceSuffix = " KM";

  /// Set to the component itself when it loads; nothing reads it.
  static eng::Handle<GameManager> instance;

  // Panels and objects (scene references).
  eng::Handle<eng::SceneObject> PausePanel;
  eng::Handle<eng::SceneObject> midStopPanel;
  eng::Handle<eng::SceneObject> levelCompletePanel;
  eng::Handle<eng::SceneObject> levelFailedPanel;
  eng::Handle<eng::SceneObject> loadingPanel;
  eng::Handle<eng::SceneObject> routeSelectionPanael;
  /// Carries GameController and Timer.
  eng::Handle<eng::SceneObject> gameController;
  /// The driving screen's on-screen controls and displays.
  eng::Handle<eng::SceneObject> MainCanvus;
  eng::Handle<eng::AudioSource> busHorn;

  // Mid-stop panel labels.
  eng::Handle<eng::Text> midcurrentCity;
  eng::Handle<eng::Text> midendCity;
  eng::Handle<eng::Text> midcash;
  eng::Handle<eng::Text> midtotalRevenue;
  // Completion panel labels; currentCity and endCity are read back by OnClickNext.
  eng::Handle<eng::Text> currentCity;
  eng::Handle<eng::Text> endCity;
  eng::Handle<eng::Text> distanceTarvelled;
  eng::Handle<eng::Text> cash;
  eng::Handle<eng::Text> pessengerComfort;
  eng::Handle<eng::Text> timeBouns;
  eng::Handle<eng::Text> totalRevenue;
  // Failure panel labels.
  eng::Handle<eng::Text> failedCurrentCity;
  eng::Handle<eng::Text> failedEndCity;

  // Operations bound to controls and called by the bus, the countdown and the route list.
  /// Global audio pause on; only the route list shown; time scale ZeroTime.
  void ShowRouteSelection();
  void showPause();
  void OnClickPause();
  void OnClickResume();
  void OnClickHorn();
  void OnClickContinue();
  void OnClickNext();
  void OnClickRestart();
  void OnClickHome();
  /// Time scale 1, loading panel, interstitial; the menu loads kMenuLoadDelay later.
  void LoadGamePlay();
  void OnClickRateUs();
  void showLoading();
  /// Opens the mid-stop panel and pays the job fee.
  void ShowMid();
  /// Opens the completion panel and pays the trip, unless it is already shown.
  void showlevelComplete();
  /// Opens the failure panel, unless it is already shown.
  void showLevelFailed();

  // Fares (cash units). Float amounts round down; sums saturate at the 32-bit limits.
  static std::int32_t JobFee(std::int32_t routeCash);
  static std::int32_t ComfortBonus(float comfort);
  static std::int32_t TimeBonus(float remainingSeconds);
  static std::int32_t AddCash(std::int32_t a, std::int32_t b);
  /// "$ " followed by `amount`.
  static std::string Money(std::int32_t amount);
  /// The city number that follows a trip from `start` to `destination` (exact, case-sensitive
  /// names); 0 when no rule matches and the current city stays.
  static std::int32_t NextCity(const std::string& destination, const std::string& start);

  /// The bus, found by its tag when the scene starts.
  eng::SceneObject* player() const { return Player.get(); }
  /// The amounts of the last payout.
  std::int32_t lastJobMoney() const { return jobMoney; }
  std::int32_t lastComfortMoney() const { return pessengerComfortMoney; }
  std::int32_t lastTimeBonusMoney() const { return timeBonusMoney; }
  std::int32_t lastTotalRevenueMoney() const { return totalRevenueMoney; }

  void awake() override;
  void start() override;
  const eng::CallTable& callTable() const override;

 private:
  void SetActivePanel(bool ispause, bool isMidStop, bool islevelcomplete, bool islevelfailed, bool isloading,
                      bool isrouteselection);
  void Pause();
  void loadlevelMain();
  void mid();
  void levelComplete();
  void LevelFailed();

  GameController* controller() const;
  /// The saved city and route as numbers (0 when there is no level controller) and their
  /// records (null when the numbers name none).
  struct SavedTrip {
    int city = 0, route = 0;
    const City* cityRecord = nullptr;
    const CityPaths* routeRecord = nullptr;
  };
  SavedTrip savedTrip() const;
  Timer* timer() const;
  PlayerController* bus() const;
  void setAudioPaused(bool paused);
  void showInterstitial();
  /// Shows child 0 of a mid stop, then hides the stop (ready for its next use).
  static void retireMidStop(const eng::Handle<eng::SceneObject>& stop);
  /// Hands the bus back to the player: follow camera shown (its camera control enabled when
  /// asked), cut-scene camera hidden, simulated body, vehicle controller enabled.
  void giveBusControls(PlayerController& busController, bool enableCameraControl);
  /// The gear lever and the bus back in forward.
  void resetGear();
  /// The game's own page in the app store, from the settings.
  std::string gamePageAddress() const;
  void payIn(std::int32_t amount);

  bool isPause = false;
  [[maybe_unused]] bool isLevelComplete = false;
  [[maybe_unused]] bool islevelFailed = false;
  [[maybe_unused]] bool isLoading = false;
  static constexpr float ZeroTime = 1e-6f;
  /// The pending load of "MainMenu" was requested.
  bool ALLOperation = false;
  std::int32_t jobMoney = 0;
  std::int32_t pessengerComfortMoney = 0;
  std::int32_t timeBonusMoney = 0;
  std::int32_t totalRevenueMoney = 0;
  [[maybe_unused]] std::int32_t previousCity = 0;
  eng::Handle<eng::SceneObject> Player;
};

}  // namespace game
