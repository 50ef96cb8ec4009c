#pragma once
// The menu scene's screen controller. Shows exactly one of its seven panels at a time, keeps
// the cash label up to date, stores the music and sound settings and shows their toggles,
// handles the back key, opens the store pages and starts loading the gameplay scene.
// The bus store and the city selection sit on the same object and move between screens
// through it.
#include <array>
#include <string>
#include <string_view>

#include "platform/scene/engine.h"

namespace eng {
class Text;
class Image;
class AudioSource;
}  // namespace eng

namespace game {

class StoreManager;

class MenuManager : public eng::ComponentOf<MenuManager> {
 public:
  static constexpr const char* kGamePlayScene = "GamePlay";
  /// Scaled seconds from the loading panel to the gameplay scene load.
  static constexpr double kGamePlayLoadDelay = 2.0;
  /// Below this the scene start puts the time scale back to 1 (a trip may have left it near 0).
  static constexpr float kFrozenTimeScale = 0.1f;

  /// Sprite slots of MusicSoundOnOff.
  enum AudioSprite { MusicOn = 0, MusicOff = 1, SoundOn = 2, SoundOff = 3 };

  /// The current menu manager, set when the object loads; nothing reads it.
  static eng::Handle<MenuManager> instance;

  // Panels (scene references).
  eng::Handle<eng::SceneObject> MenuPanel;
  eng::Handle<eng::SceneObject> LevelSelectionPanel;
  eng::Handle<eng::SceneObject> QuitPanel;
  eng::Handle<eng::SceneObject> LoadingPanel;
  eng::Handle<eng::SceneObject> StorePanel;
  eng::Handle<eng::SceneObject> SettingPanel;
  eng::Handle<eng::SceneObject> WatchVideo;
  /// The cash display.
  eng::Handle<eng::Text> TotalCash1;
  /// Images of the music and sound toggle buttons.
  eng::Handle<eng::Image> Musicbtn;
  eng::Handle<eng::Image> Soundbtn;
  /// Sprite names: music on, music off, sound on, sound off.
  std::array<std::string, 4> MusicSoundOnOff;
  /// The store's 3D showcase (the bus models live under it).
  eng::Handle<eng::SceneObject> StoreElements;
  /// The scenery behind the main menu.
  eng::Handle<eng::SceneObject> MenuElements;
  eng::Handle<eng::AudioSource> backgroundMusic;

  /// Visibility of MenuPanel, WatchVideo, SettingPanel, LevelSelectionPanel, QuitPanel,
  /// LoadingPanel and StorePanel, in that order. Callers pass exactly one true.
  void PanelActivity(bool isMenu, bool isWatch, bool isSetting, bool isLevelSelection, bool isQuit, bool isLoading,
                     bool isStore);
  /// Scenery shown, showcase hidden, main menu, time scale 1.
  void ShowMenu();
  /// Quit panel and time scale 0, unless the quit panel is already up.
  void ShowQuit();
  void OnClickSetting();
  /// Same as Store().
  void OnclickPlay();
  /// Scenery hidden, showcase shown, store panel.
  void Store();
  /// Showcase visibility; showing it also closes a visible store message.
  void ShowStore(bool isTrue);
  void ShowMenuObjects(bool isTrue);
  /// Showcase hidden, city selection (scenery unchanged).
  void ShowLevelSelection();
  /// Shows MenuPanel (nothing else).
  void StartLoading();
  /// The back key: closes a message on top, else goes to the screen this one was opened from
  /// (the quit question from the main menu).
  void Back();
  /// Quits the application.
  void OnClickYES();
  /// Same as ShowMenu().
  void OnClickNO();
  /// Closes the quit, settings or watch-video panel (and requests an interstitial), or else a
  /// visible store message.
  void OnClickCancel();
  /// Opens the game's store page (a setting) in the system's handler.
  void OnClickRateUs();
  /// Opens the maker's developer page (a setting) in the system's handler.
  void OnClickMoreGames();
  /// Asks the ad service for a rewarded video.
  void OnClickAddCash();
  void OnClickMusic();
  void OnClickSound();
  /// Stores the music setting (1 or 0) and shows its sprite.
  void SetMusicAudioButton(bool isMusic);
  /// Stores the sound setting (1 or 0) and shows its sprite.
  void SetSoundAudioButton(bool isSound);
  /// Brings both toggles (and keys) in line with the stored settings.
  void CheckAudioBackup();
  /// Loading panel, interstitial at once, "loadlevelMain" kGamePlayLoadDelay later.
  void LoadGamePlay();
  /// Starts loading "GamePlay"; it replaces the menu when loaded.
  void loadlevelMain();
  /// Timed sequence: loading panel, then "Store" -> store after 1.5 s, "Back" -> menu after 2 s.
  /// Starts nothing by itself; the caller runs it.
  eng::Sequence Loading(std::string text);

  /// Cash as last read from the save store, through a 32-bit float.
  float shownCash() const { return _TotalCash; }
  /// The gameplay load has been requested.
  bool gamePlayLoadRequested() const { return asyncLoader; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  const eng::CallTable& callTable() const override;

 private:
  /// The scene's bus store message panel, when one is visible.
  eng::SceneObject* visibleStoreMessage() const;
  void openSettingAddress(std::string_view key);

  /// The load of "GamePlay" has been requested.
  bool asyncLoader = false;
  float _TotalCash = 0.f;
  [[maybe_unused]] bool isLoadingComplete = false;
};

}  // namespace game
