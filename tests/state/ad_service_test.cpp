/*
 * Runs the ad wrapper in a small engine against a local ad network and checks what it requests,
 * when it agrees to show and what a watched video pays. AdWorld puts the network in place first
 * and then loads the scene that creates the wrapper, so the wrapper can find it. Time moves as a
 * test runs frames, so loads and video ends take effect after enough of them. The wrapper is
 * reached through one static instance, which AdWorld clears on entry and exit so that no test
 * meets the object of the one before.
 */
#include "state/ad_service.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/ads/local_ad_network.h"
#include "platform/app/settings.h"
#include "platform/log/log.h"
#include "state/save_keys.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::int32_t kMaxCash = std::numeric_limits<std::int32_t>::max();

/// "Menu" holds the ad object, "GamePlay" does not; ads load half a second after a request.
struct AdWorld {
  eng::Engine engine;
  eng::LocalAdNetwork* network = nullptr;
  // Attached before any scene loads, so messages logged while the wrapper starts are caught. It
  // uses the engine's log, so it must stay declared after the engine.
  eng::LogCapture log{engine.log()};

  explicit AdWorld(eng::LocalAdSettings settings = quick(), bool withSdk = true) {
    game::AdService::resetInstance();
    if (withSdk) {
      // The engine takes ownership of the network; the pointer kept here is borrowed and stays
      // null without an SDK, in which case requests() must not be called.
      network = engine.emplaceService<eng::AdSystem>(std::make_unique<eng::LocalAdNetwork>(settings))
                    .backend<eng::LocalAdNetwork>();
    }
    engine.registerScene("Menu", [](eng::Scene& s) {
      eng::Settings ids(eng::Settings::Values{{"ads.banner.android", "banner-and"},
                                              {"ads.interstitial.android", "gecis-and"},
                                              {"ads.rewarded.android", "video-and"}});
      s.createObject("AdObject").addComponent<game::AdService>().readIds(ids);
    });
    engine.registerScene("GamePlay", [](eng::Scene& s) { s.createObject("Level"); });
    engine.loadScene("Menu");
  }
  ~AdWorld() { game::AdService::resetInstance(); }

  static eng::LocalAdSettings quick() {
    eng::LocalAdSettings s;
    s.loadDelaySeconds = 0.5;
    s.rewardAmount = 7;  // the game pays its own amount
    return s;
  }
  game::AdService& ads() { return *game::AdService::instance; }
  eng::SaveStore& store() { return engine.store(); }
  void seconds(double s) { engine.runFor(s, kFrame); }
  // The load is asynchronous, so three frames are run to let the scene change finish before the
  // caller looks at it.
  void load(const char* scene) {
    engine.loadSceneAsync(scene);
    engine.run(3, kFrame);
  }
  int requests(eng::AdKind k) const { return network->loadRequests(k); }
};

TEST(AdService, OneWrapperLivesAcrossSceneLoadsAndKeepsItsAds) {
  AdWorld w;
  w.seconds(1.0);
  ASSERT_TRUE(game::AdService::instance);
  const std::uint64_t first = game::AdService::instance.id();
  const auto interstitial = w.ads().interstitial;
  EXPECT_TRUE(interstitial->isLoaded());
  EXPECT_EQ(w.requests(eng::AdKind::Banner), 1);
  EXPECT_EQ(w.requests(eng::AdKind::Interstitial), 1);
  EXPECT_EQ(w.requests(eng::AdKind::RewardedVideo), 1);

  w.load("GamePlay");
  ASSERT_TRUE(game::AdService::instance);
  EXPECT_EQ(game::AdService::instance.id(), first);
  EXPECT_NE(w.engine.scene().find("AdObject"), nullptr);  // came along

  // Each load of Menu creates another AdObject with its own wrapper. The count of one, the same id
  // and the unchanged request totals show that the newcomer gives way without asking for ads of
  // its own.
  w.load("Menu");
  w.load("Menu");
  EXPECT_EQ(game::AdService::instance.id(), first);
  EXPECT_EQ(w.engine.scene().findObjectsOfType<game::AdService>().size(), 1u);
  EXPECT_EQ(w.ads().interstitial, interstitial);
  EXPECT_TRUE(interstitial->isLoaded());
  EXPECT_EQ(w.requests(eng::AdKind::Banner), 1);
  EXPECT_EQ(w.requests(eng::AdKind::Interstitial), 1);
  EXPECT_EQ(w.requests(eng::AdKind::RewardedVideo), 1);
}

TEST(AdService, LoadsEveryAdWithTheSameRequestAndTheSettingsIds) {
  AdWorld w;
  w.seconds(1.0);
  for (eng::AdKind k : {eng::AdKind::Banner, eng::AdKind::Interstitial, eng::AdKind::RewardedVideo}) {
    const auto request = w.network->lastRequest(k);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->keywords, std::vector<std::string>{"game"});
    EXPECT_FALSE(request->childDirected);
    EXPECT_EQ(request->extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
  }
  ASSERT_EQ(w.network->visibleBanners().size(), 1u);
  EXPECT_EQ(w.network->visibleBanners()[0].adUnitId, "banner-and");
  EXPECT_EQ(w.network->visibleBanners()[0].position, eng::AdPosition::TopLeft);
  EXPECT_TRUE(w.network->pauseAppWhileShowing());
  EXPECT_TRUE(w.ads().ShowInterstitial());
  EXPECT_EQ(w.network->showing()->adUnitId, "gecis-and");
  w.network->close();
  w.seconds(1.0);
  w.ads().ShowRewardedVideo();
  EXPECT_EQ(w.network->showing()->adUnitId, "video-and");
}

TEST(AdService, ShowsBeforeAnythingLoadedDoNothing) {
  AdWorld w;
  // One frame is 1/60 s, far short of the 0.5 s load delay, so nothing is ready yet.
  w.engine.tick(kFrame);
  w.store().write(game::keys::TotalCash, 100);
  EXPECT_FALSE(w.ads().ShowInterstitial());
  w.ads().ShowRewardedVideo();
  EXPECT_FALSE(w.network->showing());
  EXPECT_TRUE(w.log.contains("Reward based video ad is not ready yet"));
  // Long enough for the ads to load and a video to play through. A refused show is dropped, not
  // kept for later, so the cash stays at 100.
  w.seconds(10.0);
  EXPECT_EQ(w.store().read(game::keys::TotalCash), 100);
}

TEST(AdService, AVideoWatchedToTheEndPaysExactly200AndTheNextOneLoads) {
  AdWorld w;
  w.store().write(game::keys::TotalCash, 100);
  w.seconds(1.0);
  w.ads().ShowRewardedVideo();
  ASSERT_TRUE(w.network->showing());
  // The video pays between 4.5 and 5.5 seconds after it starts: the cash is still 100 here and 100
  // + 200 = 300 one second later.
  w.seconds(4.5);
  EXPECT_EQ(w.store().read(game::keys::TotalCash), 100);  // nothing before the end
  w.seconds(1.0);
  EXPECT_FALSE(w.network->showing());
  EXPECT_EQ(w.store().read(game::keys::TotalCash), 300);
  EXPECT_TRUE(w.log.contains("Rewarded video rewarded: the network offered 7 coins, paid $ 200"));
  EXPECT_TRUE(w.log.contains("Rewarded video closed"));
  EXPECT_EQ(w.requests(eng::AdKind::RewardedVideo), 2);
  w.seconds(1.0);
  EXPECT_TRUE(w.ads().rewardedVideo->isLoaded());
}

TEST(AdService, AVideoClosedEarlyPaysNothingAndTheNextOneLoads) {
  AdWorld w;
  w.store().write(game::keys::TotalCash, 100);
  w.seconds(1.0);
  w.ads().ShowRewardedVideo();
  w.seconds(2.0);
  // Closed after 2 seconds, before the reward is due. The 10 seconds that follow outlast a full
  // video, so a late payment would show up.
  w.network->close();
  w.seconds(10.0);
  EXPECT_EQ(w.store().read(game::keys::TotalCash), 100);
  EXPECT_EQ(w.requests(eng::AdKind::RewardedVideo), 2);
  EXPECT_TRUE(w.ads().rewardedVideo->isLoaded());
}

TEST(AdService, TheRewardIgnoresTheReportedAmountAndNeverOverflows) {
  struct Case {
    std::int32_t cash;
    double reported;
    std::int32_t expected;
  };
  // Each expected value is cash + 200, whatever was reported: -50 gives 150 even with 1e9 offered.
  // From kMaxCash - 150 the sum would pass the limit by 50, so it stops at kMaxCash.
  const Case cases[] = {
      {0, 10, 200}, {100, 0, 300}, {-50, 1e9, 150}, {kMaxCash - 150, 10, kMaxCash}, {kMaxCash, 10, kMaxCash},
  };
  AdWorld w;
  w.engine.tick(kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cash);
    w.store().write(game::keys::TotalCash, c.cash);
    // Calls the handler directly, so no video has to load or play for each case.
    w.ads().HandleRewardedVideoRewarded({c.reported, "coins"});
    EXPECT_EQ(w.store().read(game::keys::TotalCash), c.expected);
  }
}

TEST(AdService, AClosedInterstitialIsReplacedByAFreshOne) {
  AdWorld w;
  w.ads().interstitialMinMinutes = 0.f;  // no frequency cap: the fresh one may show at once
  w.seconds(1.0);
  const auto shown = w.ads().interstitial;
  ASSERT_TRUE(w.ads().ShowInterstitial());
  EXPECT_FALSE(w.ads().ShowInterstitial());  // it shows once
  // The tap closes the ad, and after the next frame the wrapper holds a new object with its own
  // request.
  w.network->tap();
  w.engine.tick(kFrame);
  EXPECT_NE(w.ads().interstitial, shown);
  EXPECT_EQ(w.requests(eng::AdKind::Interstitial), 2);
  EXPECT_TRUE(w.log.contains("Interstitial closed"));
  w.seconds(1.0);
  EXPECT_TRUE(w.ads().ShowInterstitial());
}

// A game asks at every break point (each resume from pause, each trip); the player sees at most
// one advert per set number of minutes of real time, however slow the game clock runs.
TEST(AdService, InterstitialsAreCappedToOnePerSetMinutesOfRealTime) {
  AdWorld w;
  w.ads().interstitialMinMinutes = 2.f;
  w.seconds(1.0);
  ASSERT_TRUE(w.ads().ShowInterstitial());  // the first break point shows one
  w.network->tap();
  w.seconds(1.0);
  ASSERT_TRUE(w.ads().interstitial->isLoaded());
  // About 101 seconds will have passed since the ad was shown, under the cap of 120; the 20
  // further seconds below bring that to about 121.
  w.seconds(100.0);
  EXPECT_FALSE(w.ads().ShowInterstitial());  // loaded, but too soon; the caller goes on
  EXPECT_FALSE(w.network->showing());
  w.engine.time().setTimeScale(0.001f);  // the pause panel slows game time, not the cap
  // At scale 0.001 these are 0.02 seconds of game time, so a cap counted on the game clock would
  // still refuse.
  w.seconds(20.0);
  EXPECT_TRUE(w.ads().ShowInterstitial());
}

TEST(AdService, TheFrequencyCapComesFromTheSettingsAndABadValueKeepsTheDefault) {
  struct Case {
    const char* text;
    float minutes;
  };
  const float fallback = game::AdService::kDefaultInterstitialMinMinutes;
  // Zero is accepted and switches the cap off, and fractions are kept. A negative number, a word
  // and a huge number each leave the default.
  for (const Case& c : {Case{"0", 0.f}, Case{"5", 5.f}, Case{"0.5", 0.5f}, Case{"-1", fallback},
                        Case{"soon", fallback}, Case{"1e30", fallback}}) {
    SCOPED_TRACE(c.text);
    game::AdService ads;
    ads.readIds(eng::Settings(eng::Settings::Values{{"ads.interstitial.min_minutes", c.text}}));
    EXPECT_FLOAT_EQ(ads.interstitialMinMinutes, c.minutes);
  }
  game::AdService unset;
  unset.readIds(eng::Settings{});
  EXPECT_FLOAT_EQ(unset.interstitialMinMinutes, fallback);
}

TEST(AdService, AFailedLoadIsNotRetried) {
  auto settings = AdWorld::quick();
  settings.failInterstitial = true;
  settings.failRewarded = true;
  settings.failMessage = "No fill";
  AdWorld w(settings);
  // Sixty load delays long, so a retry would have raised the request counts above one.
  w.seconds(30.0);
  EXPECT_TRUE(w.log.contains("Interstitial failed to load: No fill"));
  EXPECT_TRUE(w.log.contains("Rewarded video failed to load: No fill"));
  EXPECT_EQ(w.requests(eng::AdKind::Interstitial), 1);
  EXPECT_EQ(w.requests(eng::AdKind::RewardedVideo), 1);
  EXPECT_FALSE(w.ads().ShowInterstitial());
}

TEST(AdService, WithoutAnAdSdkTheWrapperStillAnswers) {
  AdWorld w(AdWorld::quick(), /*withSdk=*/false);
  w.seconds(1.0);
  ASSERT_TRUE(game::AdService::instance);
  EXPECT_TRUE(w.log.contains("adverts are off"));
  EXPECT_FALSE(w.ads().ShowInterstitial());
  w.ads().ShowRewardedVideo();
  EXPECT_TRUE(w.log.contains("Reward based video ad is not ready yet"));
}

}  // namespace
