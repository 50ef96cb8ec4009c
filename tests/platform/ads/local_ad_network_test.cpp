/*
 * Drives the local ad network by hand: a test creates an ad, journals its callbacks as words and
 * moves time forward with pump(seconds). With default settings a load finishes after one second of
 * pumped time. Showing, tapping and closing change what is on screen at once, while the callbacks
 * they cause wait for a later pump, so many checks come after a pump(0.0) that delivers them
 * without spending time. The last tests put the network under the engine's clock and check the
 * queue that carries work to the pumping thread.
 */
#include "platform/ads/local_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ads/main_thread_queue.h"
#include "platform/app/settings.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace {

/// Records every callback of an ad as one word.
template <class Ad>
std::vector<std::string>& record(Ad& ad, std::vector<std::string>& journal) {
  // The handlers hold the journal by reference, so it has to outlive every pump that may still
  // deliver to this ad.
  ad.events.onLoaded = [&] { journal.push_back("loaded"); };
  ad.events.onFailedToLoad = [&](const std::string& m) { journal.push_back("failed:" + m); };
  ad.events.onOpening = [&] { journal.push_back("opening"); };
  ad.events.onStarted = [&] { journal.push_back("started"); };
  ad.events.onRewarded = [&](const eng::AdReward& r) {
    // The cast drops the fraction, so an amount of 7 of type gems is written as "rewarded:7 gems".
    journal.push_back("rewarded:" + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
  };
  ad.events.onClosed = [&] { journal.push_back("closed"); };
  ad.events.onLeavingApplication = [&] { journal.push_back("leaving"); };
  return journal;
}

using Journal = std::vector<std::string>;

TEST(LocalAdNetwork, InterstitialLoadsAfterTheDelayShowsOnceAndClosesOnATapOrByItself) {
  eng::LocalAdNetwork net;
  Journal j;
  auto ad = net.createInterstitial("unit-i");
  record(*ad, j);
  EXPECT_FALSE(ad->show());  // nothing loaded yet
  ad->load({{"game"}, false, {}});
  // Two halves of the one-second delay: at 0.5 the load is still pending, at 1.0 it is done and
  // its callback arrives within that same pump.
  net.pump(0.5);
  EXPECT_FALSE(ad->isLoaded());
  net.pump(0.5);
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(j, (Journal{"loaded"}));

  ASSERT_TRUE(ad->show());
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_FALSE(ad->show());  // one load, one showing
  ASSERT_TRUE(net.showing());
  EXPECT_EQ(net.showing()->kind, eng::AdKind::Interstitial);
  EXPECT_EQ(net.showing()->adUnitId, "unit-i");
  EXPECT_EQ(j.size(), 1u);  // callbacks wait for the next pump
  net.pump(1.0);
  EXPECT_EQ(j, (Journal{"loaded", "opening"}));
  // The pump that delivers "opening" also counts its own second: 5.0 - 1.0 leaves 4.0.
  EXPECT_DOUBLE_EQ(net.showing()->secondsLeft, 4.0);
  // The tap clears the screen at once, but "closed" needs one more pump, for which zero seconds is
  // enough.
  net.tap();
  EXPECT_FALSE(net.showing());
  net.pump(0.0);
  EXPECT_EQ(j, (Journal{"loaded", "opening", "closed"}));

  // Left alone, the next one closes itself after five seconds.
  ad->load({});
  net.pump(1.0);
  ASSERT_TRUE(ad->show());
  net.pump(4.9);
  EXPECT_TRUE(net.showing());
  net.pump(0.1);
  EXPECT_FALSE(net.showing());
  net.pump(0.0);
  // The journal still holds the first showing, but "loaded" was added after its "closed", so a
  // last entry of "closed" belongs to the second one.
  EXPECT_EQ(j.back(), "closed");
}

TEST(LocalAdNetwork, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  eng::LocalAdSettings settings;
  settings.rewardAmount = 7;
  settings.rewardType = "gems";
  eng::LocalAdNetwork net(settings);
  Journal j;
  auto video = net.rewardedVideo();
  EXPECT_EQ(net.rewardedVideo(), video);  // one object for the whole SDK
  record(*video, j);

  // The shared video gets its ad unit with each load, unlike an interstitial, which gets it on
  // creation.
  video->load({}, "unit-v");
  net.pump(1.0);
  ASSERT_TRUE(video->show());
  // Four of the five seconds pass, so the video is one second short of its reward when the tap
  // comes.
  for (int i = 0; i < 4; ++i) net.pump(1.0);
  EXPECT_TRUE(net.showing());
  EXPECT_NEAR(net.showing()->secondsLeft, 1.0, 1e-9);
  net.tap();  // tapping does not skip a video
  EXPECT_TRUE(net.showing());
  net.pump(1.0);
  EXPECT_FALSE(net.showing());
  net.pump(0.0);
  // The reward comes before "closed", so a game can pay the player before it reacts to the end of
  // the ad.
  EXPECT_EQ(j, (Journal{"loaded", "opening", "started", "rewarded:7 gems", "closed"}));

  j.clear();
  video->load({}, "unit-v");
  net.pump(1.0);
  ASSERT_TRUE(video->show());
  net.pump(2.0);
  // Closed after 2 of 5 seconds. The long pump afterwards gives a late reward time to turn up, and
  // none does.
  net.close();
  net.pump(10.0);
  EXPECT_EQ(j, (Journal{"loaded", "opening", "started", "closed"}));
}

TEST(LocalAdNetwork, FailedLoadsReportTheMessageAndOnlyOneFullScreenAdShows) {
  eng::LocalAdSettings settings;
  // Just the banner is set to fail; the two interstitials load under the same settings.
  settings.failBanner = true;
  settings.failMessage = "No fill";
  eng::LocalAdNetwork net(settings);
  Journal banner, first, second;
  auto b = net.createBanner("unit-b", eng::BannerSize::Standard, eng::AdPosition::TopLeft);
  record(*b, banner);
  b->load({});
  auto i1 = net.createInterstitial("one");
  auto i2 = net.createInterstitial("two");
  record(*i1, first);
  record(*i2, second);
  i1->load({});
  i2->load({});
  net.pump(1.0);
  EXPECT_EQ(banner, (Journal{"failed:No fill"}));
  EXPECT_FALSE(b->isLoaded());
  EXPECT_TRUE(net.visibleBanners().empty());

  EXPECT_TRUE(i1->show());
  EXPECT_FALSE(i2->show());
  EXPECT_TRUE(i2->isLoaded());  // still there for later
  // Closing frees the screen at once: the second ad can show without a pump in between and without
  // a new load.
  net.close();
  EXPECT_TRUE(i2->show());
  EXPECT_EQ(net.showing()->adUnitId, "two");
}

TEST(LocalAdNetwork, BannersShowWhileLoadedAndNotHiddenAndLeaveOnATap) {
  eng::LocalAdNetwork net;
  Journal j;
  auto b = net.createBanner("unit-b", eng::BannerSize::Standard, eng::AdPosition::TopLeft);
  record(*b, j);
  b->load({});
  EXPECT_TRUE(net.visibleBanners().empty());
  net.pump(1.0);
  // A loaded banner appears without a call to show(). hide() takes it off the list and show()
  // brings it back with no second load.
  ASSERT_EQ(net.visibleBanners().size(), 1u);
  EXPECT_EQ(net.visibleBanners()[0].position, eng::AdPosition::TopLeft);
  b->hide();
  EXPECT_TRUE(net.visibleBanners().empty());
  b->show();
  // A banner tap leads out of the game, so it yields "opening" and "leaving" but no "closed".
  net.tapBanner();
  net.pump(0.0);
  EXPECT_EQ(j, (Journal{"loaded", "opening", "leaving"}));
  b->destroy();
  EXPECT_TRUE(net.visibleBanners().empty());
}

TEST(LocalAdNetwork, AdsGoneBeforeTheirCallbacksHearNothing) {
  eng::LocalAdNetwork net;
  Journal j;
  {
    auto ad = net.createInterstitial("unit");
    record(*ad, j);
    ad->load({});
  }  // released while loading
  auto shown = net.createInterstitial("unit");
  record(*shown, j);
  shown->load({});
  net.pump(1.0);
  // Drops the "loaded" entry, so whatever the journal holds at the end came after this point.
  j.clear();
  ASSERT_TRUE(shown->show());
  // Destroyed before the next pump, the ad loses its pending "opening" too; ten seconds is longer
  // than a whole showing.
  shown->destroy();
  EXPECT_FALSE(net.showing());
  net.pump(10.0);
  EXPECT_TRUE(j.empty());

  // A callback that replaces its own ad object runs safely to its end.
  std::shared_ptr<eng::InterstitialAd> current = net.createInterstitial("a");
  int closes = 0;
  // Shows the ad from inside its own loaded callback; the pump(0.0) below then delivers the
  // opening.
  current->events.onLoaded = [&] { current->show(); };
  current->events.onClosed = [&] {
    ++closes;
    // This gives up the test's own reference to ad "a" while that ad's handler is still running,
    // so something else must keep the ad and the handler alive until the call returns.
    current = net.createInterstitial("b");
  };
  current->load({});
  net.pump(1.0);
  net.pump(0.0);
  net.tap();
  net.pump(0.0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(current->adUnitId(), "b");
}

TEST(LocalAdNetwork, RunsOnRealTimeThroughTheEngineAndReadsItsSettings) {
  eng::Settings file(eng::Settings::Values{{"ads.local.load_delay_seconds", "0.25"},
                                           {"ads.local.fail_interstitial", "true"},
                                           {"ads.local.reward_type", "cash"}});
  const auto settings = eng::LocalAdSettings::from(file);
  EXPECT_DOUBLE_EQ(settings.loadDelaySeconds, 0.25);
  EXPECT_TRUE(settings.failInterstitial);
  EXPECT_FALSE(settings.failRewarded);
  EXPECT_EQ(settings.rewardType, "cash");
  // Keys missing from the file, such as this one, keep their default values.
  EXPECT_DOUBLE_EQ(settings.rewardedSeconds, 5.0);

  eng::Engine engine;
  auto& ads = engine.emplaceService<eng::AdSystem>(std::make_unique<eng::LocalAdNetwork>(settings));
  ASSERT_NE(ads.backend<eng::LocalAdNetwork>(), nullptr);
  auto video = ads.sdk().rewardedVideo();
  bool loaded = false;
  video->events.onLoaded = [&] { loaded = true; };
  video->load({}, "v");
  engine.time().setTimeScale(0.f);  // a frozen game still loads its ads
  // 14 frames are 0.233 s, short of the 0.25 s delay; two more make 0.267 s. Fifteen would land
  // right on the limit, where rounding could decide the result.
  engine.run(14, 1.0 / 60);
  EXPECT_FALSE(loaded);
  engine.run(2, 1.0 / 60);
  EXPECT_TRUE(loaded);
}

TEST(MainThreadQueue, WorkPostedFromAnyThreadRunsWhereItIsPumped) {
  eng::MainThreadQueue queue;
  std::vector<std::thread::id> ranOn;
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) queue.post([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  // After the join all three posts have happened, so the empty list shows that posting alone runs
  // nothing.
  other.join();
  EXPECT_TRUE(ranOn.empty());
  // This outer task records nothing itself. With the three from the other thread it makes four
  // tasks run but three ids noted, and the task it posts is left for the second call.
  queue.post([&] { queue.post([&] { ranOn.push_back(std::this_thread::get_id()); }); });
  EXPECT_EQ(queue.runPending(), 4u);
  EXPECT_EQ(ranOn.size(), 3u);  // the task posted while running waits for the next call
  EXPECT_EQ(queue.runPending(), 1u);
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
