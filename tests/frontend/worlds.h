#pragma once
// An engine with the front-end services and one of the rig scenes, for the tests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "frontend_rig.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/save_keys.h"

namespace frontend_test {

/// The engine, its services and the ad wrapper's static instance, reset around each world.
struct World {
  eng::Engine engine;
  Services services{engine};
  eng::LogCapture log{engine.log()};

  explicit World(std::unique_ptr<eng::SaveStore> store = nullptr) {
    game::AdService::resetInstance();
    if (store) engine.setStore(std::move(store));
    services.settings->set(eng::setting_keys::StoreGamePage, kGamePageSetting);
    services.settings->set(eng::setting_keys::StoreDeveloperPage, kDeveloperPageSetting);
  }
  ~World() { game::AdService::resetInstance(); }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  eng::SaveStore& store() { return engine.store(); }
  float timeScale() { return engine.time().timeScale(); }
  void frames(int n = 1) { engine.run(n, kFrame); }
  /// Runs until `scaledSeconds` of game time have passed (quarter-second frames).
  void seconds(double scaledSeconds) { engine.runFor(scaledSeconds, 0.25); }

  /// True when an interstitial is on screen now. Closes it, so the next one can be told apart,
  /// and lets the wrapper load a fresh one (two frames).
  bool takeInterstitial() {
    const auto shown = services.ads->showing();
    if (!shown || shown->kind != eng::AdKind::Interstitial) return false;
    services.ads->close();
    frames(2);
    return true;
  }
  bool rewardedVideoShowing() const {
    const auto shown = services.ads->showing();
    return shown && shown->kind == eng::AdKind::RewardedVideo;
  }
};

struct MenuWorld : World {
  MenuRig rig;

  using World::World;
  /// Builds and starts the menu scene; the ads have loaded when it returns.
  void open() {
    engine.registerScene("MainMenu", [this](eng::Scene& s) { rig.build(s); });
    engine.registerScene(game::MenuManager::kGamePlayScene, [](eng::Scene& s) { s.createObject("Level"); });
    engine.loadScene("MainMenu");
    frames(2);
  }
  game::MenuManager& menu() { return *rig.menu; }
  game::StoreManager& shop() { return *rig.shop; }
  game::LevelSelection& cities() { return *rig.cities; }

  /// Which of the seven panels are shown, in PanelActivity's order.
  std::vector<bool> panels() const {
    return {rig.menuPanel->activeSelf(), rig.watchPanel->activeSelf(), rig.settingPanel->activeSelf(),
            rig.levelPanel->activeSelf(), rig.quitPanel->activeSelf(),   rig.loadingPanel->activeSelf(),
            rig.storePanel->activeSelf()};
  }
  static std::vector<bool> only(int panel) {
    std::vector<bool> v(7, false);
    v[static_cast<std::size_t>(panel)] = true;
    return v;
  }
  enum Panel { Menu, Watch, Setting, LevelSelection, Quit, Loading, Store };

  std::string storeMessage() const {
    return rig.storeMessage->activeSelf() ? eng::firstTextInChildren(*rig.storeMessage)->text() : std::string();
  }
  std::string cityMessage() const {
    return rig.cityMessage->activeSelf() ? eng::firstTextInChildren(*rig.cityMessage)->text() : std::string();
  }
  bool inGamePlay() { return engine.scene().name() == game::MenuManager::kGamePlayScene; }
};

struct GameplayWorld : World {
  GameplayRig rig;

  using World::World;
  void open() {
    engine.registerScene("GamePlay", [this](eng::Scene& s) {
      GameplayRig fresh;  // a reload builds new objects; keep only the prices and times
      fresh.routePrices = rig.routePrices;
      fresh.shownTimes = rig.shownTimes;
      rig = std::move(fresh);
      rig.build(s);
    });
    engine.loadScene("GamePlay");
    frames(2);
  }
  /// Builds the scene again (the next visit to the gameplay scene).
  void reload() {
    engine.loadSceneAsync("GamePlay");
    frames(2);
  }
  game::LevelSelection& routeList() { return *rig.routeList; }
  std::string message() const {
    return rig.message->activeSelf() ? eng::firstTextInChildren(*rig.message)->text() : std::string();
  }
  std::string rowText(int row, int column) const {
    const game::RoutesSelection& r = rig.rows[static_cast<std::size_t>(row)];
    const eng::Handle<eng::Text>* cells[] = {&r.currentStation, &r.nextStation, &r.distance, &r.time};
    return (*cells[column])->text();
  }
  std::string buttonPicture(int row) const {
    return rig.locks[static_cast<std::size_t>(row)].BtnSelect->image()->sprite();
  }
  bool lockShown(int row) const { return rig.locks[static_cast<std::size_t>(row)].LockImage->object().activeSelf(); }
};

}  // namespace frontend_test
