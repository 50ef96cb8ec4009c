/*
 * Drives LevelSelection in both of its roles, as the city selection in the menu scene and as the
 * route list in the gameplay scene. A test writes saved values first and then opens the world,
 * because scene start reads them; after that it calls the click handlers directly, runs time
 * forward, and checks panels, texts and the store. Click handlers and saved choices count cities
 * and routes from 1, while rows, markers and route lock keys count from 0.
 */
#include "frontend/level_selection.h"

#include <gtest/gtest.h>

#include "worlds.h"

namespace {

using frontend_test::GameplayWorld;
using frontend_test::MenuWorld;
namespace keys = game::keys;

// The active marker is the highlight, and the flags come back in city order: city 3 chosen gives
// false, false, true, false.
std::vector<bool> markersShown(const MenuWorld& w) {
  std::vector<bool> shown;
  for (const auto& m : w.rig.markers) shown.push_back(m->object().activeSelf());
  return shown;
}

// --- City selection (menu scene) -------------------------------------------------------------

TEST(CitySelection, NextWithoutACityOnlySaysSo) {
  MenuWorld w;
  w.open();
  w.menu().ShowLevelSelection();
  w.cities().OnClickNext();
  EXPECT_EQ(w.cityMessage(), "Please First Select Starting City");
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::LevelSelection));
  EXPECT_FALSE(w.takeInterstitial());
  w.seconds(3.1);
  EXPECT_EQ(w.cityMessage(), "");
  EXPECT_FALSE(w.inGamePlay());
  EXPECT_FALSE(w.store().hasKey(keys::CurrentLevel));
}

TEST(CitySelection, ChosenCityIsHighlightedAndNextLoadsTheGameplayScene) {
  MenuWorld w;
  w.open();
  w.menu().ShowLevelSelection();
  w.cities().onClickLevel(3);
  EXPECT_EQ(w.store().read(keys::CurrentLevel), 3);
  EXPECT_EQ(markersShown(w), (std::vector<bool>{false, false, true, false}));

  w.cities().OnClickNext();
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Loading));
  EXPECT_TRUE(w.takeInterstitial());
  // Brackets the loading delay: still in the menu at 1.5 seconds, in the gameplay scene by 2.25.
  w.seconds(1.5);
  EXPECT_FALSE(w.inGamePlay());
  w.seconds(0.75);
  EXPECT_TRUE(w.inGamePlay());
}

TEST(CitySelection, SavedCityIsHighlightedAtSceneStart) {
  MenuWorld w;
  w.store().write(keys::CurrentLevel, 2);
  w.open();
  EXPECT_EQ(markersShown(w), (std::vector<bool>{false, true, false, false}));
}

TEST(CitySelection, ADamagedSavedCityReadsAsNoCityChosen) {
  // Zero, one past the last city, a negative number and the largest 32-bit value. Used as saved -
  // 1, 0 would give index -1 and 5 would give 4, both outside the four markers.
  for (std::int32_t saved : {0, 5, -1, 2147483647}) {
    SCOPED_TRACE(saved);
    MenuWorld w;
    w.store().write(keys::CurrentLevel, saved);
    w.open();
    EXPECT_EQ(markersShown(w), (std::vector<bool>(4, false)));
    w.menu().ShowLevelSelection();
    w.cities().OnClickNext();
    EXPECT_EQ(w.cityMessage(), "Please First Select Starting City");
    // Longer than the 2.25 seconds within which a valid choice has loaded the gameplay scene.
    w.seconds(2.5);
    EXPECT_FALSE(w.inGamePlay());
    // Choosing a city mends it.
    w.cities().onClickLevel(1);
    EXPECT_EQ(markersShown(w), (std::vector<bool>{true, false, false, false}));
  }
}

TEST(CitySelection, BackReturnsToTheStoreWithAnInterstitial) {
  MenuWorld w;
  w.open();
  w.menu().OnclickPlay();
  w.shop().Buy();  // bus 0 is owned: on to the city selection
  ASSERT_EQ(w.panels(), MenuWorld::only(MenuWorld::LevelSelection));
  w.cities().onClickBack();
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));
  EXPECT_TRUE(w.rig.showcase->activeSelf());
  EXPECT_TRUE(w.takeInterstitial());
}

// --- Route list (gameplay scene) -------------------------------------------------------------

struct RouteList : GameplayWorld {
  // The base class is constructed first, so the store exists here, and the values must be in it
  // before open() starts the scene. By default the city is Berlin and the cash covers even the
  // dearest route, 800.
  explicit RouteList(std::int32_t city = 2, std::int32_t cash = 1000) {
    store().write(keys::CurrentLevel, city);
    store().write(keys::TotalCash, cash);
    open();
  }
};

TEST(RouteList, FreshInstallOpensOnlyTheFirstRoute) {
  RouteList w;
  EXPECT_EQ(w.store().read(keys::routeLock(0)), 1);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(w.buttonPicture(row), row == 0 ? "select" : "buy") << row;
    EXPECT_EQ(w.lockShown(row), row != 0) << row;
    EXPECT_EQ(w.routeList().isLocked(row), row != 0) << row;
  }
  EXPECT_EQ(w.rig.cityPicture->sprite(), "berlin");
  EXPECT_EQ(w.rowText(0, 0), "Berlin");
  EXPECT_EQ(w.rowText(0, 1), "Dest21");
  EXPECT_EQ(w.rowText(0, 2), "21 KM");
  EXPECT_EQ(w.rowText(3, 1), "Dest24");
  EXPECT_EQ(w.rowText(3, 2), "24 KM");
}

TEST(RouteList, ShownTripTimeIsTheRoutesTimeAtEveryVisit) {
  RouteList w;
  // Shown times of the rows: 5400, 3600, 7260 and 600 seconds.
  const std::vector<std::string> shown{"01 Hours 30 Mints", "01 Hours 00 Mints", "02 Hours 01 Mints", "00 Hours 10 Mints"};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(w.rowText(row, 3), shown[static_cast<std::size_t>(row)]);
  // Later arrivals at the first stop, after a short drive and after a long one, show the same.
  for (const double wait : {200.0, 7200.0}) {
    SCOPED_TRACE(wait);
    w.seconds(wait);
    // HitTrigger is a stored flag for the arrival. The frame that handles it writes 0 back, and
    // without checking that, unchanged texts would prove nothing.
    w.store().write(keys::HitTrigger, 1);
    w.frames(1);
    EXPECT_EQ(w.store().read(keys::HitTrigger), 0);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(w.rowText(row, 3), shown[static_cast<std::size_t>(row)]) << "row " << row;
  }
}

// Two digits are a minimum, not a limit: 5 becomes 05, while 123 hours keep three digits.
TEST(RouteList, TripTimeText) {
  EXPECT_EQ(game::LevelSelection::FormatTripTime(1, 5), "01 Hours 05 Mints");
  EXPECT_EQ(game::LevelSelection::FormatTripTime(0, 0), "00 Hours 00 Mints");
  EXPECT_EQ(game::LevelSelection::FormatTripTime(123, 59), "123 Hours 59 Mints");
}

TEST(RouteList, UnlockingARouteInOneCityUnlocksItInAll) {
  RouteList w(2, 1000);
  // Route 2 costs 300, so 1000 becomes 700. The lock key holds the row and no city, which is why
  // another city sees the route open too.
  w.routeList().OnClickUnlockRoute(2);
  EXPECT_EQ(w.store().read(keys::TotalCash), 700);
  EXPECT_EQ(w.store().read(keys::routeLock(1)), 1);
  EXPECT_EQ(w.message(), "Unlocked Successfully!");
  EXPECT_EQ(w.buttonPicture(1), "select");
  EXPECT_FALSE(w.lockShown(1));
  // Unlocked, not chosen: a second tap drives it.
  EXPECT_FALSE(w.store().hasKey(keys::SelectedPath));
  EXPECT_FALSE(w.rig.timer->isTimeStart);

  w.store().write(keys::CurrentLevel, 1);
  w.reload();
  EXPECT_EQ(w.rowText(1, 0), "Madrid");
  EXPECT_FALSE(w.routeList().isLocked(1));
  EXPECT_EQ(w.buttonPicture(1), "select");
  EXPECT_TRUE(w.routeList().isLocked(2));
}

TEST(RouteList, UnlockNeedsCashCoveringThePrice) {
  const struct {
    std::int32_t price, cash;
    bool unlocked;
    std::int32_t cashAfter;
    const char* message;
  } cases[] = {
      {300, 300, true, 0, "Unlocked Successfully!"},
      {300, 299, false, 299, "Not Enough Cash! 300 $ Required To Unlock"},
      {500, 0, false, 0, "Not Enough Cash! 500 $ Required To Unlock"},
      // A float would read this cash as 16777220 and let it go below zero.
      {16777220, 16777219, false, 16777219, "Not Enough Cash! 16777220 $ Required To Unlock"},
      {16777216, 16777219, true, 3, "Unlocked Successfully!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    GameplayWorld w;
    // The prices go into the lock records during open(), so a later change would not reach the
    // list.
    w.rig.routePrices = {0, c.price, 0, 0};
    w.store().write(keys::CurrentLevel, 1);
    w.store().write(keys::TotalCash, c.cash);
    eng::LogCapture log(w.engine.log());
    w.open();
    w.routeList().OnClickUnlockRoute(2);
    // 16777219 is odd and above 2^24, so a float rounds it to 16777220. Whole-number arithmetic
    // refuses that price, and leaves exactly 3 after paying 16777216.
    EXPECT_EQ(w.store().read(keys::TotalCash), c.cashAfter);
    EXPECT_EQ(w.store().read(keys::routeLock(1)), c.unlocked ? 1 : 0);
    // Reading a missing key also gives 0, so hasKey is needed to show that a refusal stores
    // nothing.
    EXPECT_EQ(w.store().hasKey(keys::routeLock(1)), c.unlocked);
    EXPECT_EQ(w.routeList().isLocked(1), !c.unlocked);
    EXPECT_EQ(w.message(), c.message);
    EXPECT_EQ(log.contains("Not Enough Coins!"), !c.unlocked);
  }
}

TEST(RouteList, ChoosingAnUnlockedRouteStartsItAndLetsTimeRun) {
  RouteList w(3);
  // Opening the list holds time at a tiny scale rather than at 0; choosing a route has to bring it
  // back to 1.
  w.rig.flow->ShowRouteSelection();
  ASSERT_TRUE(w.rig.routePanel->activeSelf());
  ASSERT_LT(w.timeScale(), 1e-5f);

  w.routeList().OnClickUnlockRoute(1);
  EXPECT_EQ(w.store().read(keys::SelectedPath), 1);
  EXPECT_EQ(w.store().read(keys::RouteSelected), 1);
  EXPECT_FALSE(w.rig.routePanel->activeSelf());
  EXPECT_EQ(w.timeScale(), 1.f);
  EXPECT_EQ(w.store().read(keys::TotalCash), 1000);
  // Both indexes are one below the numbers: city 3, route 1.
  const frontend_test::RouteObjects& route = w.rig.objects[2][0];
  for (const auto* o : {&route.pathPoints, &route.pathSprite, &route.midStop1, &route.midStop2, &route.dropPoint}) {
    EXPECT_TRUE((*o)->activeSelf()) << (*o)->name();
  }
  EXPECT_TRUE(w.rig.timer->isTimeStart);
  EXPECT_FLOAT_EQ(w.rig.timer->gameTime, 300.f);
}

TEST(RouteList, InterstitialFollows200SecondsAfterAnUnlockedRouteIsChosenByTheUnlockButton) {
  RouteList w;
  w.routeList().OnClickUnlockRoute(1);
  EXPECT_FALSE(w.takeInterstitial());
  w.seconds(199.0);
  EXPECT_FALSE(w.takeInterstitial());
  w.seconds(1.25);
  EXPECT_TRUE(w.takeInterstitial());
}

TEST(RouteList, ChoosingWithTheSelectButtonIgnoresTheLockAndBringsNoAdvert) {
  RouteList w(4, 10);
  // Route 3 costs 500 and the player has 10, so the unlock button would refuse it; this handler
  // looks at neither lock nor cash.
  w.routeList().OnClickSelect(3);
  EXPECT_EQ(w.store().read(keys::SelectedPath), 3);
  EXPECT_EQ(w.store().read(keys::RouteSelected), 1);
  EXPECT_EQ(w.store().read(keys::TotalCash), 10);
  EXPECT_TRUE(w.rig.objects[3][2].dropPoint->activeSelf());
  w.seconds(201.0);
  EXPECT_FALSE(w.takeInterstitial());
}

TEST(RouteList, AMessageShownWhileTimeIsFrozenEndsOnceARouteIsChosen) {
  RouteList w(2, 0);
  w.rig.flow->ShowRouteSelection();
  w.routeList().OnClickUnlockRoute(4);
  EXPECT_EQ(w.message(), "Not Enough Cash! 800 $ Required To Unlock");
  // 600 frames of 1/60 second add about 0.00001 seconds of game time, so a message timed in game
  // time does not end.
  w.engine.run(600, 1.0 / 60.0);  // ten real seconds at time scale 1e-6
  EXPECT_EQ(w.message(), "Not Enough Cash! 800 $ Required To Unlock");

  w.routeList().OnClickSelect(1);
  // Time runs at scale 1 again from the choice, so the message's three seconds now pass: still
  // shown at 2.75, gone at 3.25.
  w.seconds(2.75);
  EXPECT_NE(w.message(), "");
  w.seconds(0.5);
  EXPECT_EQ(w.message(), "");
}

TEST(RouteList, ADamagedSavedCityLeavesTheRowsEmptyAndIndexesNothing) {
  for (std::int32_t saved : {0, 5, -1, 2147483647}) {
    SCOPED_TRACE(saved);
    RouteList w(saved);
    EXPECT_EQ(w.rowText(0, 0), "");
    EXPECT_EQ(w.rowText(0, 3), "");
    EXPECT_EQ(w.rig.cityPicture->sprite(), "");
    // Lock states still show: they belong to the route position, not to a city.
    EXPECT_EQ(w.buttonPicture(0), "select");
    EXPECT_EQ(w.buttonPicture(1), "buy");

    w.store().write(keys::HitTrigger, 1);
    w.frames(1);
    EXPECT_EQ(w.store().read(keys::HitTrigger), 0);
    w.rig.flow->ShowRouteSelection();
    w.routeList().OnClickSelect(1);
    // No route can start in a city the level setup does not know: nothing is recorded, the list
    // stays up with time held, and the player is told.
    EXPECT_FALSE(w.rig.timer->isTimeStart);
    EXPECT_EQ(w.store().read(keys::RouteSelected), 0);
    EXPECT_FALSE(w.store().hasKey(keys::SelectedPath));
    EXPECT_TRUE(w.rig.routePanel->activeSelf());
    EXPECT_LT(w.timeScale(), 1e-5f);
    EXPECT_EQ(w.message(), game::LevelSelection::kNoSuchCity);
    EXPECT_TRUE(w.log.contains("Route 1 cannot start"));
  }
}

TEST(RouteList, AButtonWiredToARouteTheListLacksIsRefused) {
  RouteList w;
  // The list has routes 1 to 4: 0 and 5 are just outside, and -3 would be a negative index.
  for (int path : {0, 5, -3}) {
    w.routeList().OnClickUnlockRoute(path);
    // The number is part of the logged text, so a line from an earlier round cannot satisfy a
    // later one.
    EXPECT_TRUE(w.log.contains("wired to route " + std::to_string(path)));
  }
  EXPECT_EQ(w.store().read(keys::TotalCash), 1000);
  EXPECT_FALSE(w.store().hasKey(keys::SelectedPath));
  EXPECT_EQ(w.message(), "");
}

}  // namespace
