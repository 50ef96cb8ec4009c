/*
 * Plays the bus store inside a whole menu scene and reads back what the player and the save would
 * see. Each test writes prices and saved cash, opens the scene, steps through the buses, then
 * calls Buy or the video reward and compares saved keys, labels, panels and models. Prices have to
 * be in the rig before open(), which builds the scene from it.
 */
#include "frontend/store_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "worlds.h"

namespace {

using frontend_test::MenuWorld;
namespace keys = game::keys;

constexpr std::int32_t kMaxCash = std::numeric_limits<std::int32_t>::max();

/// A store of two buses, the second priced `price`, with `cash` saved; shows the second bus.
struct TwoBusStore : MenuWorld {
  // Play brings up the store with bus 0 shown, so one Next lands on bus 1, the priced one.
  TwoBusStore(float price, std::int32_t cash) {
    rig.prices = {0.f, price};
    store().write(keys::TotalCash, cash);
    open();
    menu().OnclickPlay();
    shop().Next();
  }
};

TEST(StoreManager, BuyingTakesThePriceRoundedHalfToEven) {
  const struct {
    // Cash is tested against the exact price, but the rounded one is taken: 251.5 becomes 252 and
    // leaves 48 of 300, while 250 can't buy at 250.5. Above 16777216 a float skips odd integers,
    // so 16777219 held as a float would pass for 16777220, and 16777217 would lose the 1 it should
    // keep.
    float price;
    std::int32_t cash;
    bool bought;
    std::int32_t cashAfter;
  } cases[] = {
      {500.f, 500, true, 0},           // cash equal to the price
      {500.f, 499, false, 499},
      {250.5f, 300, true, 50},         // 250 taken: the half goes to the even neighbour
      {251.5f, 300, true, 48},
      {250.5f, 250, false, 250},       // 250 is less than 250.5
      {16777220.f, 16777219, false, 16777219},  // the float of that cash would read 16777220
      {16777216.f, 16777217, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.price << " against " << c.cash);
    TwoBusStore w(c.price, c.cash);
    // Set to bus 0 so the check after Buy would notice a 1 written by the purchase.
    w.store().write(keys::SelectedPlayer, 0);
    ASSERT_TRUE(w.shop().shownIsLocked());
    EXPECT_EQ(w.rig.buyButton->image()->sprite(), "buy");
    EXPECT_TRUE(w.rig.busLock->object().activeSelf());

    w.shop().Buy();
    EXPECT_EQ(w.store().read(keys::TotalCash), c.cashAfter);
    // In the lock key 1 means owned, and a refused purchase leaves it at 0.
    EXPECT_EQ(w.store().read(keys::playerLock(1)), c.bought ? 1 : 0);
    EXPECT_EQ(w.shop().shownIsLocked(), !c.bought);
    EXPECT_EQ(w.storeMessage(), c.bought ? "Purchased!" : "Not Enough Cash!");
    EXPECT_EQ(w.rig.buyButton->image()->sprite(), c.bought ? "next" : "buy");
    EXPECT_EQ(w.rig.busLock->object().activeSelf(), !c.bought);
    // Buying never selects, and the store stays up.
    EXPECT_EQ(w.store().read(keys::SelectedPlayer), 0);
    EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::Store));
  }
}

TEST(StoreManager, ChoosingAnOwnedBusOpensTheCitySelection) {
  TwoBusStore w(300.f, 1000);
  w.shop().Buy();
  ASSERT_EQ(w.store().read(keys::playerLock(1)), 1);
  // The same call now chooses instead of buying, because bus 1 is owned; cash stays at 1000 - 300
  // = 700, so nothing is charged twice.
  w.shop().Buy();
  EXPECT_EQ(w.store().read(keys::SelectedPlayer), 1);
  EXPECT_EQ(w.store().read(keys::TotalCash), 700);
  EXPECT_EQ(w.panels(), MenuWorld::only(MenuWorld::LevelSelection));
  EXPECT_FALSE(w.rig.showcase->activeSelf());
}

TEST(StoreManager, NextAndPreviousWrapAround) {
  const struct {
    std::vector<float> prices;
    const char* moves;  // N = Next, P = Previous
    std::vector<int> shown;
  } cases[] = {
      {{0.f, 10.f, 20.f}, "NNNN", {1, 2, 0, 1}},
      {{0.f, 10.f, 20.f}, "PPP", {2, 1, 0}},
      {{0.f, 10.f, 20.f}, "NPPN", {1, 0, 2, 0}},
      {{0.f}, "NPN", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    MenuWorld w;
    w.rig.prices = c.prices;
    w.open();
    w.menu().OnclickPlay();
    // The loop ends at the string's terminating zero, so shown needs one entry per move.
    for (std::size_t i = 0; c.moves[i]; ++i) {
      if (c.moves[i] == 'N') {
        w.shop().Next();
      } else {
        w.shop().Previous();
      }
      const int index = c.shown[i];
      EXPECT_EQ(w.shop().shownIndex(), index) << "move " << i;
      for (std::size_t m = 0; m < w.rig.models.size(); ++m) {
        EXPECT_EQ(w.rig.models[m]->activeSelf(), static_cast<int>(m) == index) << "model " << m << " move " << i;
      }
    }
  }
}

TEST(StoreManager, ShownBusCarriesItsPriceBarsAndLock) {
  MenuWorld w;
  w.rig.prices = {0.f, 250.5f, 1200.f};
  w.open();
  EXPECT_EQ(w.rig.priceLabel->text(), "0");
  w.shop().Next();
  EXPECT_EQ(w.rig.priceLabel->text(), "250.5");
  EXPECT_FLOAT_EQ(w.rig.speedBar->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(w.rig.brakeBar->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(w.rig.handlingBar->fillAmount(), 0.125f);
  EXPECT_TRUE(w.rig.busLock->object().activeSelf());
  w.shop().Next();
  EXPECT_EQ(w.rig.priceLabel->text(), "1200");
  // A third Next wraps from bus 2 to the free bus 0, which has no lock.
  w.shop().Next();
  EXPECT_FALSE(w.rig.busLock->object().activeSelf());
}

TEST(StoreManager, VideoRewardAddsCashWithoutWrappingAndClosesThePanel) {
  // The reward is 200: 100 becomes 300, and kMaxCash - 50 stops at kMaxCash because the sum would
  // overflow 32 bits.
  const struct {
    std::int32_t cash, after;
  } cases[] = {{100, 300}, {kMaxCash - 50, kMaxCash}, {kMaxCash, kMaxCash}};
  for (const auto& c : cases) {
    MenuWorld w;
    w.store().write(keys::TotalCash, c.cash);
    w.open();
    w.menu().PanelActivity(false, true, false, false, false, false, false);
    w.shop().RewardForWatchVideo();
    EXPECT_EQ(w.store().read(keys::TotalCash), c.after) << c.cash;
    EXPECT_FALSE(w.rig.watchPanel->activeSelf());
    EXPECT_EQ(w.rig.storeCashLabel->text(), w.rig.cashLabel->text());
    if (c.cash == 100) {
      EXPECT_EQ(w.rig.storeCashLabel->text(), "300");
    }
  }
}

TEST(StoreManager, ANewMessageReplacesTheOldAndRestartsItsWait) {
  TwoBusStore w(500.f, 100);
  w.shop().AddCashWatchVideo();
  EXPECT_EQ(w.storeMessage(), "Watch to Get Cash");
  w.seconds(2.0);
  // The second message starts at 2 s. At 4.5 s the first one's wait is over, yet the second is 2.5
  // s old and must still show; at 5.25 s it has gone.
  w.shop().Buy();
  EXPECT_EQ(w.storeMessage(), "Not Enough Cash!");
  w.seconds(2.5);  // past the first message's end
  EXPECT_EQ(w.storeMessage(), "Not Enough Cash!");
  w.seconds(0.75);
  EXPECT_EQ(w.storeMessage(), "");
  EXPECT_EQ(w.shop().runningSequences(), 0u);
}

}  // namespace
