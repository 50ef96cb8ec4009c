#pragma once
// The game as main() sets it up, on an in-memory save store and the shipped data, for tests
// that load the real scenes headless (and for the screen tests, which then open a window).
// Header-only: the screen tests in their own folder use it too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/content_set.h"
#include "hud/mini_map_controller.h"
#include "passengers/walk_limits.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"
#include "scenes/scenes.h"
#include "state/ad_service.h"

namespace content::test {

/// The shipped data, loaded once per test binary.
inline std::shared_ptr<const Content> shippedContent() {
  static const std::shared_ptr<const Content> data = [] {
    auto loaded = loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.ok() ? std::make_shared<const Content>(std::move(loaded).value()) : nullptr;
  }();
  return data;
}

class GameRig {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  /// `saved`: keys in the store before anything runs (an earlier session's progress).
  explicit GameRig(std::vector<std::pair<std::string, int>> saved = {}) {
    // Whatever a previous test left in the run-wide lists is not this game's.
    game::AdService::resetInstance();
    game::MiniMapController::resetMapObjects();
    eng::DrivingControls::resetSteeringSwitches();
    auto& app = engine.emplaceService<eng::Application>(engine.log());
    app.setUrlOpener([](const std::string&) { return true; });
    auto& settings = engine.emplaceService<eng::Settings>();
    settings.set(eng::setting_keys::AdsLocalLoadDelaySeconds, "0");
    settings.set(eng::setting_keys::AdsBannerAndroid, "test-banner");
    settings.set(eng::setting_keys::AdsInterstitialAndroid, "test-interstitial");
    settings.set(eng::setting_keys::AdsRewardedAndroid, "test-rewarded");
    installServices(engine);
    for (const auto& [key, value] : saved) engine.store().write(key, value);
    registerScenes(engine, shippedContent());
  }
  ~GameRig() {
    game::AdService::resetInstance();
    game::MiniMapController::resetMapObjects();
  }
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  /// Builds `scene` at once and runs its first frame.
  void load(const std::string& scene) {
    engine.loadScene(scene);
    engine.tick(kFrame);
  }
  void frames(int n) { engine.run(n, kFrame); }
  void seconds(double s) { engine.runFor(s, kFrame); }
  /// Runs frames until `done()` holds, for at most `limit` seconds of frames (real time: a
  /// frozen time scale does not stretch it); true if it held.
  template <class Condition>
  bool runUntil(Condition done, double limit) {
    for (int left = static_cast<int>(limit / kFrame); !done(); --left) {
      if (left <= 0) return false;
      engine.tick(kFrame);
    }
    return true;
  }
  /// Taps the named button the way a person would, and lets the frame run.
  eng::PressResult press(std::string_view button) {
    const eng::PressResult r = engine.service<eng::UiSystem>().pressButton(button);
    engine.tick(kFrame);
    return r;
  }
  int read(std::string_view key) { return engine.store().read(key); }
  eng::Scene& scene() { return engine.scene(); }
  /// The first object with this name, shown or hidden.
  eng::SceneObject* object(std::string_view name) {
    for (const auto& o : engine.scene().objects()) {
      if (o->alive() && o->name() == name) return o.get();
    }
    return nullptr;
  }
  /// True when the named object is active in the hierarchy.
  bool shown(std::string_view name) {
    const eng::SceneObject* o = object(name);
    return o && o->activeInHierarchy();
  }

  eng::Engine engine;
};

}  // namespace content::test
