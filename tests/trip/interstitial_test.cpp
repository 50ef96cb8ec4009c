/*
 * Checks which of the manager's actions ask for an interstitial. AdTrip starts a trip with an ad
 * loaded and the frequency cap off, so a request shows on screen at once; requestsInterstitial
 * runs one action, looks for the ad, closes it and gives the next one time to load. The table test
 * runs each action in a new AdTrip, after a step that brings the trip to the right state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ads/local_ad_network.h"
#include "state/ad_service.h"
#include "state/save_keys.h"
#include "trip/game_controller.h"
#include "trip/game_manager.h"
#include "trip_scene.h"

namespace {

using game::GameManager;
using triptest::TripScene;
using triptest::TripWorld;
namespace keys = game::keys;

/// A trip on route 1 of city 1 with an ad object whose interstitials load at once.
struct AdTrip {
  TripWorld w;
  TripScene& s = w.trip;
  eng::LocalAdNetwork* network = nullptr;
  AdTrip() {
    game::AdService::resetInstance();
    eng::LocalAdSettings quick;
    quick.loadDelaySeconds = 0;
    network = w.engine.emplaceService<eng::AdSystem>(std::make_unique<eng::LocalAdNetwork>(quick))
                  .backend<eng::LocalAdNetwork>();
    // No frequency cap here: every break point that asks is seen asking.
    s.extra = [](eng::Scene& scene) {
      scene.createObject("AdObject").addComponent<game::AdService>().interstitialMinMinutes = 0.f;
    };
    w.store().write(keys::CurrentLevel, 1);
    // The network and the extra ad object must be set up before this, since loading builds the
    // scene that uses them.
    w.load();
    s.inFrame(w.engine, [&] {
      w.store().write(keys::SelectedPath, 1);
      s.controller->_GameController(1, 1);
    });
    w.engine.run(3);
  }
  ~AdTrip() { game::AdService::resetInstance(); }
  bool interstitialShowing() const {
    // The kind is checked too, so another sort of ad on screen does not count.
    auto ad = network->showing();
    return ad && ad->kind == eng::AdKind::Interstitial;
  }
  /// Runs `op` inside a frame; true when it put an interstitial on screen. Closes it again.
  bool requestsInterstitial(const std::function<void(GameManager&)>& op) {
    // An ad left over from before would be taken for one raised by op.
    EXPECT_FALSE(interstitialShowing());
    s.inFrame(w.engine, [&] { op(*s.manager); });
    const bool shown = interstitialShowing();
    if (shown) network->close();
    w.engine.run(3);  // the next one loads
    return shown;
  }
};

TEST(Interstitials, ResumeNextRestartHomeAndCompletionRequestOneContinueDoesNot) {
  struct Case {
    const char* name;
    std::function<void(GameManager&)> before;
    std::function<void(GameManager&)> op;
    bool requests;
  };
  const auto none = [](GameManager&) {};
  const std::vector<Case> cases = {
      {"resume", [](GameManager& g) { g.OnClickPause(); }, [](GameManager& g) { g.OnClickResume(); }, true},
      {"next", [](GameManager& g) { triptest::completeTrip(g); }, [](GameManager& g) { g.OnClickNext(); }, true},
      {"restart", none, [](GameManager& g) { g.OnClickRestart(); }, true},
      {"home", none, [](GameManager& g) { g.OnClickHome(); }, true},
      {"completion", none, [](GameManager& g) { triptest::completeTrip(g); }, true},
      {"continue", [](GameManager& g) { g.ShowMid(); }, [](GameManager& g) { g.OnClickContinue(); }, false},
      {"pause", none, [](GameManager& g) { g.OnClickPause(); }, false},
      {"mid stop", none, [](GameManager& g) { g.ShowMid(); }, false},
      {"failure", none, [](GameManager& g) { g.showLevelFailed(); }, false},
      {"route list", none, [](GameManager& g) { g.ShowRouteSelection(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdTrip t;
    // The preparing step goes through the same helper because completing a trip raises an ad
    // itself. That ad is closed and replaced here, so the next line sees the effect of the tested
    // action alone.
    t.requestsInterstitial(c.before);
    EXPECT_EQ(t.requestsInterstitial(c.op), c.requests);
  }
}

}  // namespace
