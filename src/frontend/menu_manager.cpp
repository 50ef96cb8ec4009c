/*
 * Drives the menu scene by switching panels, and treats their visibility as the record of the
 * current screen: Back and OnClickCancel look at what is showing to decide where to go. Moves
 * between screens go through PanelActivity, while the showcase and scenery are switched
 * separately. The quit question freezes scaled time and ShowMenu releases it. Sound choices live
 * in the save store, and start settles their defaults before the toggles are drawn from them.
 * Leaving for a trip puts up the loading panel first and requests the scene after a delay.
 */
#include "frontend/menu_manager.h"

#include "frontend/level_selection.h"
#include "frontend/store_manager.h"
#include "frontend/ui_helpers.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/number_format.h"
#include "platform/ui/text.h"
#include "state/save_keys.h"

namespace game {

using frontend::isVisible;

eng::Handle<MenuManager> MenuManager::instance;

void MenuManager::awake() { instance = this; }

void MenuManager::onDestroy() {
  // Clears the handle only while it still points here, so a manager that has been replaced does
  // not wipe out its successor.
  if (instance.get() == this) instance.reset();
}

const eng::CallTable& MenuManager::callTable() const {
  // The text must stay equal to the name LoadGamePlay passes to invoke.
  static const auto table = eng::makeCallTable<MenuManager>({{"loadlevelMain", &MenuManager::loadlevelMain}});
  return table;
}

void MenuManager::start() {
  if (auto* app = engine().findService<eng::Application>()) app->setKeepScreenAwake(true);
  if (time().timeScale() < kFrozenTimeScale) time().setTimeScale(1.f);

  auto& save = store();
  // A missing key counts as a first run: both settings are switched on and the key drops to 0, so
  // later visits keep the player's own choices. This must come before CheckAudioBackup, which
  // reads those settings.
  if (!save.hasKey(keys::isMusicSet)) save.write(keys::isMusicSet, 1);
  if (save.read(keys::isMusicSet) == 1) {
    save.write(keys::IsMusicAuio, 1);
    save.write(keys::IsSoundAuio, 1);
    save.write(keys::isMusicSet, 0);
  }

  if (auto* audio = engine().findService<eng::AudioSystem>()) audio->setPaused(false);
  if (backgroundMusic) {
    // Off and on again so the menu music starts from its beginning on every visit.
    eng::SceneObject& holder = backgroundMusic->object();
    holder.setActive(false);
    holder.setActive(true);
    if (backgroundMusic) backgroundMusic->play();
  }

  PanelActivity(true, false, false, false, false, false, false);
  CheckAudioBackup();
}

void MenuManager::update() {
  _TotalCash = static_cast<float>(store().read(keys::TotalCash));
  // Read again on every frame, so a change to the saved cash appears without anyone notifying this
  // class.
  if (TotalCash1) TotalCash1->setText(eng::formatN0(_TotalCash));

  const auto* input = engine().findService<eng::Input>();
  if (input && input->backPressed()) Back();
}

void MenuManager::Back() {
  // A message on top goes first, then the screen goes back to the one it was opened from.
  auto* cities = scene().findObjectOfType<LevelSelection>(true);
  // Messages are tested before panels because the panel beneath is visible too. With a message
  // open in the store, the first press closes it and the second reaches BackToMenu.
  if (eng::SceneObject* message = visibleStoreMessage()) {
    message->setActive(false);
  } else if (cities && isVisible(LevelSelectionPanel) && isVisible(cities->_DialoguePanel)) {
    cities->_DialoguePanel->setActive(false);
  } else if (isVisible(MenuPanel)) {
    ShowQuit();
  } else if (isVisible(QuitPanel) || isVisible(SettingPanel) || isVisible(WatchVideo)) {
    ShowMenu();
  } else if (isVisible(StorePanel)) {
    if (auto* shop = scene().findObjectOfType<StoreManager>(true)) {
      shop->BackToMenu();
    } else {
      ShowMenu();
    }
  } else if (isVisible(LevelSelectionPanel)) {
    if (cities) {
      // This route also requests an interstitial before the player is back in the store; the
      // fallback below only switches the screen.
      cities->onClickBack();
    } else {
      Store();
    }
  }
  // The loading panel has no way back: the trip is on its way.
}

// The flags are matched by position, so a new call must follow this order: the fifth one is the
// quit panel, as ShowQuit uses it. A panel whose handle is no longer alive is skipped.
void MenuManager::PanelActivity(bool isMenu, bool isWatch, bool isSetting, bool isLevelSelection, bool isQuit,
                                bool isLoading, bool isStore) {
  eng::setActiveIfAlive(MenuPanel, isMenu);
  eng::setActiveIfAlive(WatchVideo, isWatch);
  eng::setActiveIfAlive(SettingPanel, isSetting);
  eng::setActiveIfAlive(LevelSelectionPanel, isLevelSelection);
  eng::setActiveIfAlive(QuitPanel, isQuit);
  eng::setActiveIfAlive(LoadingPanel, isLoading);
  eng::setActiveIfAlive(StorePanel, isStore);
}

void MenuManager::ShowMenu() {
  ShowMenuObjects(true);
  ShowStore(false);
  PanelActivity(true, false, false, false, false, false, false);
  // Undoes the freeze made by ShowQuit; without it, delays counted in scaled seconds, such as the
  // one before the gameplay load, would not run out.
  time().setTimeScale(1.f);
}

void MenuManager::ShowQuit() {
  if (isVisible(QuitPanel)) return;
  PanelActivity(false, false, false, false, true, false, false);
  time().setTimeScale(0.f);
}

void MenuManager::OnClickSetting() { PanelActivity(false, false, true, false, false, false, false); }

void MenuManager::OnclickPlay() { Store(); }

void MenuManager::Store() {
  ShowMenuObjects(false);
  ShowStore(true);
  PanelActivity(false, false, false, false, false, false, true);
}

void MenuManager::ShowStore(bool isTrue) {
  eng::setActiveIfAlive(StoreElements, isTrue);
  // Hiding the showcase leaves a store message as it is; the next showing closes it, so the store
  // opens without an old message.
  if (!isTrue) return;
  if (eng::SceneObject* message = visibleStoreMessage()) message->setActive(false);
}

void MenuManager::ShowMenuObjects(bool isTrue) { eng::setActiveIfAlive(MenuElements, isTrue); }

void MenuManager::ShowLevelSelection() {
  ShowStore(false);
  PanelActivity(false, false, false, true, false, false, false);
}

void MenuManager::StartLoading() { eng::setActiveIfAlive(MenuPanel, true); }

void MenuManager::OnClickYES() {
  if (auto* app = engine().findService<eng::Application>()) app->quit();
}

void MenuManager::OnClickNO() { ShowMenu(); }

void MenuManager::OnClickCancel() {
  // Covers the same three panels that Back leaves through ShowMenu, but here an interstitial is
  // requested as well.
  if (isVisible(QuitPanel) || isVisible(SettingPanel) || isVisible(WatchVideo)) {
    ShowMenu();
    frontend::requestInterstitial();
  } else if (eng::SceneObject* message = visibleStoreMessage()) {
    message->setActive(false);
  }
}

void MenuManager::OnClickRateUs() { openSettingAddress(eng::setting_keys::StoreGamePage); }

void MenuManager::OnClickMoreGames() { openSettingAddress(eng::setting_keys::StoreDeveloperPage); }

void MenuManager::openSettingAddress(std::string_view key) {
  const auto* settings = engine().findService<eng::Settings>();
  // Without a settings service the address is empty too, so both cases end in the warning and
  // nothing is opened.
  const std::string address = settings ? settings->getString(key) : std::string();
  if (address.empty()) {
    log().warning("No address set for '" + std::string(key) + "'; nothing to open");
    return;
  }
  if (auto* app = engine().findService<eng::Application>()) app->openURL(address);
}

void MenuManager::OnClickAddCash() { frontend::requestRewardedVideo(); }

// Only a stored 0 turns the music on; any other value turns it off. A stored 1 therefore becomes
// 0.
void MenuManager::OnClickMusic() { SetMusicAudioButton(store().read(keys::IsMusicAuio) == 0); }

void MenuManager::OnClickSound() { SetSoundAudioButton(store().read(keys::IsSoundAuio) == 0); }

void MenuManager::SetMusicAudioButton(bool isMusic) {
  store().write(keys::IsMusicAuio, isMusic ? 1 : 0);
  // The setting is saved even when no button image is set. Music uses slots 0 and 1, sound 2 and
  // 3.
  if (Musicbtn) Musicbtn->setSprite(MusicSoundOnOff[isMusic ? MusicOn : MusicOff]);
}

void MenuManager::SetSoundAudioButton(bool isSound) {
  store().write(keys::IsSoundAuio, isSound ? 1 : 0);
  if (Soundbtn) Soundbtn->setSprite(MusicSoundOnOff[isSound ? SoundOn : SoundOff]);
}

void MenuManager::CheckAudioBackup() {
  // Goes through the setters, which write the key back: a stored value other than 1, say 5, is
  // shown as off and saved as 0.
  SetMusicAudioButton(store().read(keys::IsMusicAuio) == 1);
  SetSoundAudioButton(store().read(keys::IsSoundAuio) == 1);
}

void MenuManager::LoadGamePlay() {
  PanelActivity(false, false, false, false, false, true, false);
  // Counted in scaled time, so the time scale must be above 0 for the load to begin. While the
  // loading panel is the visible one, Back finds no branch to take.
  invoke("loadlevelMain", kGamePlayLoadDelay);
  frontend::requestInterstitial();
}

void MenuManager::loadlevelMain() {
  engine().loadSceneAsync(kGamePlayScene);
  // Nothing here resets this flag, so it stays true for the rest of this manager's life.
  asyncLoader = true;
}

// The text is taken by value so that the sequence owns its copy across the waits; a reference
// could outlive the caller's string. A word other than the two below leaves the loading panel up.
eng::Sequence MenuManager::Loading(std::string text) {
  PanelActivity(false, false, false, false, false, true, false);
  co_await eng::waitSeconds(0.001);
  if (text == "Store") {
    co_await eng::waitSeconds(1.5);
    Store();
  } else if (text == "Back") {
    co_await eng::waitSeconds(2.0);
    debugLog("Back");
    ShowMenu();
  }
}

// Gives null when the scene has no store or its message is hidden, so one test tells callers
// whether there is something to close.
eng::SceneObject* MenuManager::visibleStoreMessage() const {
  auto* shop = scene().findObjectOfType<StoreManager>(true);
  if (!shop || !isVisible(shop->_DialoguePanel)) return nullptr;
  return shop->_DialoguePanel.get();
}

}  // namespace game
