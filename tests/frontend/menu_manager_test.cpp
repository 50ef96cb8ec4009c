/*
 * Runs the menu scene inside a real engine and checks what the player would notice: the panel on
 * show, pictures and labels, time scale, adverts and saved values. Tests write to the store before
 * open() to imitate an earlier session, or leave it alone for a first start. After open() they
 * call the click handlers directly and compare panels() with the one panel expected. Handlers
 * change panels at once, while the back key and the cash label need a frame to pass.
 */
#include "frontend/menu_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/storage/open_save_store.h"
#include "worlds.h"

namespace {

using frontend_test::MenuWorld;
namespace keys = game::keys;

// Starts with nothing written to the store, so each value found afterwards was put there by the
// scene start. For a bus lock, 1 means owned and 0 still locked.
TEST(MenuManager, FreshInstallSeedsSettingsCashAndBuses) {
  MenuWorld w;
  w.open();
  auto& s = w.store();
  EXPECT_EQ(s.read(keys::IsMusicAuio), 1);
  EXPECT_EQ(s.read(keys::IsSoundAuio), 1);
  EXPECT_EQ(s.read(keys::isMusicSet), 0);
  EXPECT_EQ(s.read(keys::TotalCash), 100);
  EXPECT_EQ(s.read(keys::playerLock(0)), 1);
  for (int bus : {1, 2}) {
    // Checking the key as well tells a written zero from an entry that was not created at all.
    EXPECT_TRUE(s.hasKey(keys::playerLock(bus)));
    EXPECT_EQ(s.read(keys::playerLock(bus)), 0) << bus;
  }
  EXPECT_TRUE(s.hasKey(keys::SelectedPlayer));
  EXPECT_EQ(s.read(keys::SelectedPlayer), 0);
  EXPECT_EQ(s.read(keys::routeLock(0)), 1);

  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Menu));
  EXPECT_EQ(w.rig.musicButton->sprite(), "music_on");
  EXPECT_EQ(w.rig.soundButton->sprite(), "sound_on");
  EXPECT_EQ(w.rig.cashLabel->text(), "100");
  EXPECT_TRUE(w.rig.music->isPlaying());
  EXPECT_TRUE(w.services.app->keepScreenAwake());
  // The showroom opens on bus 0, owned: the choose picture, no lock.
  EXPECT_EQ(w.shop().shownIndex(), 0);
  EXPECT_EQ(w.rig.buyButton->image()->sprite(), "next");
  EXPECT_FALSE(w.rig.busLock->object().activeSelf());
}

// Imitates a save from an earlier session, with values that differ from the first-start ones
// wherever overwriting them would do harm.
TEST(MenuManager, LaterStartsKeepTheSavedValues) {
  MenuWorld w;
  auto& s = w.store();
  s.write(keys::isMusicSet, 0);
  s.write(keys::IsMusicAuio, 0);
  s.write(keys::IsSoundAuio, 1);
  // An empty purse is a real balance: it must not be topped up to the starting 100.
  s.write(keys::TotalCash, 0);
  s.write(keys::playerLock(0), 1);
  s.write(keys::playerLock(2), 1);
  s.write(keys::SelectedPlayer, 2);
  w.open();
  EXPECT_EQ(s.read(keys::IsMusicAuio), 0);
  EXPECT_EQ(s.read(keys::TotalCash), 0);
  EXPECT_EQ(s.read(keys::playerLock(2)), 1);
  // Bus 1 was left out of the save above and has to stay absent: an existing save is not filled in
  // key by key.
  EXPECT_FALSE(s.hasKey(keys::playerLock(1)));
  EXPECT_EQ(s.read(keys::SelectedPlayer), 2);
  EXPECT_EQ(w.shop().shownIndex(), 0);  // whatever bus is selected
  EXPECT_EQ(w.rig.musicButton->sprite(), "music_off");
}

TEST(MenuManager, MusicTurnedOffStaysOffAfterTheAppRestarts) {
  // mkdtemp replaces the six X characters in place, so this must be a writable string. Afterwards
  // it holds the real directory name, used for the save file and for the removal at the end.
  std::string pattern = (std::filesystem::temp_directory_path() / "citybus-menu-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(pattern) / "save.db";
  {
    // Declared before the world so that it is destroyed after it. The block itself ends the first
    // session before the second opens the same file, so the values read there come from disk.
    eng::Log log;
    MenuWorld first(eng::openSaveStore(file, log).store);
    first.open();
    first.menu().OnClickMusic();
    EXPECT_EQ(first.store().read(keys::IsMusicAuio), 0);
    EXPECT_EQ(first.rig.musicButton->sprite(), "music_off");
  }
  {
    eng::Log log;
    MenuWorld second(eng::openSaveStore(file, log).store);
    second.open();
    EXPECT_EQ(second.store().read(keys::isMusicSet), 0);
    EXPECT_EQ(second.store().read(keys::IsMusicAuio), 0);
    EXPECT_EQ(second.store().read(keys::IsSoundAuio), 1);
    EXPECT_EQ(second.rig.musicButton->sprite(), "music_off");
    EXPECT_EQ(second.rig.soundButton->sprite(), "sound_on");
  }
  std::filesystem::remove_all(pattern);
}

// Neither 2 nor -7 is a valid switch value. Both must become 0 in the store as well as on the
// buttons, so that the next click has a proper state to flip.
TEST(MenuManager, AStrayAudioValueReadsAsOffAndIsRewritten) {
  MenuWorld w;
  w.store().write(keys::isMusicSet, 0);
  w.store().write(keys::IsMusicAuio, 2);
  w.store().write(keys::IsSoundAuio, -7);
  w.open();
  EXPECT_EQ(w.store().read(keys::IsMusicAuio), 0);
  EXPECT_EQ(w.store().read(keys::IsSoundAuio), 0);
  EXPECT_EQ(w.rig.musicButton->sprite(), "music_off");
  EXPECT_EQ(w.rig.soundButton->sprite(), "sound_off");

  w.menu().OnClickMusic();
  EXPECT_EQ(w.store().read(keys::IsMusicAuio), 1);
  EXPECT_EQ(w.rig.musicButton->sprite(), "music_on");
  // Two clicks go from 0 to 1 and back to 0, which shows that the corrected value toggles
  // normally.
  w.menu().OnClickSound();
  w.menu().OnClickSound();
  EXPECT_EQ(w.store().read(keys::IsSoundAuio), 0);
  EXPECT_EQ(w.rig.soundButton->sprite(), "sound_off");
}

TEST(MenuManager, BackKeyRulesApplyInOrder) {
  MenuWorld w;
  w.open();
  // Main menu: quit panel and frozen time; a second press goes back to the menu.
  frontend_test::pressBack(w.engine);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Quit));
  EXPECT_EQ(w.timeScale(), 0.f);
  frontend_test::pressBack(w.engine);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Menu));
  EXPECT_EQ(w.timeScale(), 1.f);

  // Every other screen goes back to the one it was opened from; the loading panel stays.
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. In the PanelActivity calls,
    // the second flag shows the watch panel and the sixth the loading panel.
    void (*open)(MenuWorld&);
    MenuWorld::Panel back;
  } screens[] = {
      {"settings", [](MenuWorld& m) { m.menu().OnClickSetting(); }, MenuWorld::Menu},
      {"free cash offer", [](MenuWorld& m) { m.menu().PanelActivity(false, true, false, false, false, false, false); }, MenuWorld::Menu},
      {"store", [](MenuWorld& m) { m.menu().OnclickPlay(); }, MenuWorld::Menu},
      {"cities", [](MenuWorld& m) { m.menu().ShowLevelSelection(); }, MenuWorld::Store},
      {"loading", [](MenuWorld& m) { m.menu().PanelActivity(false, false, false, false, false, true, false); }, MenuWorld::Loading},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.what);
    // Each row starts from the main menu, because the one before may have ended elsewhere: the
    // cities row ends on the store.
    w.menu().ShowMenu();
    s.open(w);
    frontend_test::pressBack(w.engine);
    EXPECT_EQ(w.panels(), MenuWorld::only(s.back));
  }
  // Back from the store shows the street again, as its BACK button does.
  EXPECT_FALSE(w.rig.showcase->activeSelf());
}

TEST(MenuManager, BackKeyOverACityMessageClosesOnlyTheMessage) {
  MenuWorld w;
  w.open();
  w.menu().ShowLevelSelection();
  // Zero stands for no city chosen, which makes the next click raise a message instead of moving
  // on.
  w.store().write(keys::CurrentLevel, 0);
  w.cities().OnClickNext();  // no city chosen: it says so
  // Without a message on screen first, the check for an empty one after the back key would pass
  // for nothing.
  ASSERT_NE(w.cityMessage(), "");
  frontend_test::pressBack(w.engine);
  EXPECT_EQ(w.cityMessage(), "");
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::LevelSelection));
  // With the message gone, the same key now leaves the screen. It leads to the store even though
  // the city list was opened straight from the menu.
  frontend_test::pressBack(w.engine);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));
}

TEST(MenuManager, BackKeyOverTheStoreMessageClosesOnlyTheMessage) {
  MenuWorld w;
  w.open();
  w.menu().OnclickPlay();
  w.shop().AddCashWatchVideo();
  EXPECT_EQ(w.storeMessage(), "Watch to Get Cash");
  frontend_test::pressBack(w.engine);
  EXPECT_EQ(w.storeMessage(), "");
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));
  // The showroom is still up, so the key press stopped at the message and did not also go back to
  // the menu.
  EXPECT_TRUE(w.rig.showcase->activeSelf());
}

TEST(MenuManager, ShowQuitTwiceKeepsTheTimeScale) {
  MenuWorld w;
  w.open();
  w.menu().ShowQuit();
  // A marker value: if the second ShowQuit froze time again, 0.25 would turn into 0. Answering no
  // must then give 1, the scale from before the panel opened, and not the marker.
  w.engine.time().setTimeScale(0.25f);
  w.menu().ShowQuit();
  EXPECT_EQ(w.timeScale(), 0.25f);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Quit));
  w.menu().OnClickNO();
  EXPECT_EQ(w.timeScale(), 1.f);
  w.menu().ShowQuit();
  w.menu().OnClickYES();
  EXPECT_TRUE(w.services.app->quitRequested());
}

TEST(MenuManager, CancelReturnsToTheMenuAndRequestsAnInterstitial) {
  const struct {
    const char* name;
    void (*open)(MenuWorld&);
  } cases[] = {
      {"quit", [](MenuWorld& w) { w.menu().ShowQuit(); }},
      {"settings", [](MenuWorld& w) { w.menu().OnClickSetting(); }},
      {"watch video", [](MenuWorld& w) { w.menu().PanelActivity(false, true, false, false, false, false, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so an advert requested in one cannot count for the next.
    MenuWorld w;
    w.open();
    c.open(w);
    // Opening the panel must not request an advert; the one found after the cancel is then known
    // to come from the cancel.
    EXPECT_FALSE(w.takeInterstitial());
    w.menu().OnClickCancel();
    EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Menu));
    EXPECT_EQ(w.timeScale(), 1.f);
    EXPECT_TRUE(w.takeInterstitial());
  }
}

TEST(MenuManager, CancelOverTheStoreMessageClosesItWithoutAnAdvert) {
  MenuWorld w;
  w.open();
  w.menu().OnclickPlay();
  w.shop().AddCashWatchVideo();
  w.menu().OnClickCancel();
  EXPECT_EQ(w.storeMessage(), "");
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));
  EXPECT_FALSE(w.takeInterstitial());
}

// A 32-bit float has 24 significant bits, so whole numbers above 16,777,216 are rounded. Near 123
// million the step is 8, which turns 123456789 into 123456792, and the largest 32-bit integer
// becomes 2147483648.
TEST(MenuManager, CashLabelGoesThroughA32BitFloatAndN0) {
  const struct {
    std::int32_t cash;
    const char* shown;
  } cases[] = {
      {1234567, "1,234,567"},
      {0, "0"},
      {16777216, "16,777,216"},
      {16777217, "16,777,216"},  // the float holds only the even neighbour here
      {123456789, "123,456,792"},
      {2147483647, "2,147,483,648"},
  };
  MenuWorld w;
  w.open();
  for (const auto& c : cases) {
    w.store().write(keys::TotalCash, c.cash);
    // The label is refreshed by the running scene, so the new balance shows only after a frame.
    w.frames(1);
    EXPECT_EQ(w.rig.cashLabel->text(), c.shown) << c.cash;
  }
}

TEST(MenuManager, SceneStartUnfreezesTimeLeftNearZero) {
  const struct {
    // Values up to 0.001 count as frozen and are reset to 1, while a deliberate slow motion of 0.5
    // is left as it is.
    float before, after;
  } cases[] = {{0.f, 1.f}, {1e-6f, 1.f}, {0.001f, 1.f}, {0.5f, 0.5f}};
  for (const auto& c : cases) {
    MenuWorld w;
    w.engine.time().setTimeScale(c.before);
    w.open();
    EXPECT_EQ(w.timeScale(), c.after) << c.before;
  }
}

TEST(MenuManager, StorePagesComeFromTheSettings) {
  MenuWorld w;
  w.open();
  w.menu().OnClickRateUs();
  w.menu().OnClickMoreGames();
  // Changed after the first click, to show that the page is looked up at each click and not kept
  // from the scene start.
  w.services.settings->set(eng::setting_keys::StoreGamePage, "https://store.example/app/other");
  w.menu().OnClickRateUs();
  EXPECT_EQ(w.services.app->openedURLs(),
            (std::vector<std::string>{frontend_test::kGamePageSetting, frontend_test::kDeveloperPageSetting,
                                      "https://store.example/app/other"}));

  w.services.settings->set(eng::setting_keys::StoreDeveloperPage, "");
  w.menu().OnClickMoreGames();
  // The count stays at three because the last click opened nothing; the log names the setting
  // concerned instead.
  EXPECT_EQ(w.services.app->openedURLs().size(), 3u);
  EXPECT_TRUE(w.log.contains("store.developer_page"));
}

TEST(MenuManager, AddCashAsksForARewardedVideo) {
  MenuWorld w;
  w.open();
  w.menu().PanelActivity(false, true, false, false, false, false, false);
  w.menu().OnClickAddCash();
  EXPECT_TRUE(w.rewardedVideoShowing());
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Watch));

  // Watched to the end (the network's clock runs in real seconds): the label shows the reward
  // on the next frame and the panel stays up until it is closed.
  w.engine.run(30, 0.25);
  EXPECT_FALSE(w.rewardedVideoShowing());
  EXPECT_EQ(w.rig.cashLabel->text(), "300");
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Watch));
  w.menu().OnClickCancel();
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Menu));
  EXPECT_TRUE(w.takeInterstitial());
}

TEST(MenuManager, PlayAndBackMoveBetweenMenuAndStore) {
  MenuWorld w;
  w.open();
  w.menu().OnclickPlay();
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));
  EXPECT_TRUE(w.rig.showcase->activeSelf());
  EXPECT_FALSE(w.rig.scenery->activeSelf());

  // Leaving through the store's own back button swaps showroom and street scenery again, and also
  // requests an advert.
  w.shop().BackToMenu();
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Menu));
  EXPECT_FALSE(w.rig.showcase->activeSelf());
  EXPECT_TRUE(w.rig.scenery->activeSelf());
  EXPECT_TRUE(w.takeInterstitial());

  // Reopening the store closes a message left over from the last visit.
  w.menu().OnclickPlay();
  w.shop().AddCashWatchVideo();
  w.menu().ShowMenu();
  w.menu().Store();
  EXPECT_EQ(w.storeMessage(), "");
}

TEST(MenuManager, LoadingSequenceLeadsToStoreOrMenu) {
  MenuWorld w;
  w.open();
  // The sequence runs up to its first wait at once, so the loading panel is visible before any
  // frame has passed.
  w.menu().startSequence(w.menu().Loading("Store"));
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Loading));
  // The two steps bracket the wait: the store is still hidden after 1.4 seconds and open after
  // 1.6. The second sequence is held the same way between 1.9 and 2.1 seconds.
  w.seconds(1.4);
  EXPECT_FALSE(w.rig.storePanel->activeSelf());
  w.seconds(0.2);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));

  w.menu().startSequence(w.menu().Loading("Back"));
  w.seconds(1.9);
  EXPECT_TRUE(w.rig.loadingPanel->activeSelf());
  w.seconds(0.2);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Menu));
  EXPECT_TRUE(w.log.contains("Back"));
}

}  // namespace
