// Playing through the real scenes headless: taps on the menu's buttons lead into the gameplay
// scene with the chosen bus at the chosen city's start; a trip runs from the intro through the
// route list, boarding, a mid stop and the final stop to the next trip; the keyboard drives.
// Standing the bus in a stop replaces driving there (the scenario test drives for real).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bus/driver.h"
#include "bus/fade_veil.h"
#include "bus/intro_caption.h"
#include "bus/player_controller.h"
#include "frontend/level_selection.h"
#include "frontend/rewarded_offer.h"
#include "frontend/store_manager.h"
#include "hud/key_help.h"
#include "passengers/bus_stop.h"
#include "platform/ads/local_ad_network.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/ui/fit_check.h"
#include "platform/ui/image.h"
#include "platform/ui/overlay.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_screen.h"
#include "trip/trip_flow.h"
#include "trip_steps.h"

namespace content::test {
namespace {

using eng::PressResult;

TEST(MenuToGamePlay, TheChosenBusStandsAtTheChosenCitysStart) {
  // 2000 in cash covers one purchase of 1500 and leaves 500, the exact figure checked after the
  // buy.
  GameRig rig({{"TotalCash", 2000}});
  rig.load(game::kMainMenuScene);
  ASSERT_TRUE(rig.shown("MenuPanel"));
  ASSERT_EQ(rig.press("Play"), PressResult::Pressed);
  ASSERT_TRUE(rig.shown("StorePanel"));
  // The second bus costs 1500: page to it, buy it, then choose it.
  ASSERT_EQ(rig.press("StorePanel/Next"), PressResult::Pressed);
  // The same button does two jobs. On a locked bus it buys: PlayerLock1 becomes 1, cash drops from
  // 2000 to 500 and the store stays open. On a bus already owned it chooses: SelectedPlayer is
  // stored and the city panel opens.
  ASSERT_EQ(rig.press("BuyArea/Buy"), PressResult::Pressed);
  EXPECT_EQ(rig.read("PlayerLock1"), 1);
  EXPECT_EQ(rig.read("TotalCash"), 500);
  EXPECT_TRUE(rig.shown("StorePanel")) << "buying does not choose";
  ASSERT_EQ(rig.press("BuyArea/Buy"), PressResult::Pressed);
  EXPECT_EQ(rig.read("SelectedPlayer"), 1);
  ASSERT_TRUE(rig.shown("LevelSelectionPanel"));
  ASSERT_EQ(rig.press("City3"), PressResult::Pressed);
  // CurrentLevel counts cities from 1 while the controller's lists count from 0, so City3 is
  // stored as 3 and looked up below at index 2. SelectedPlayer already counts from 0 and is used
  // as it is.
  EXPECT_EQ(rig.read("CurrentLevel"), 3);
  ASSERT_EQ(rig.press("LevelSelectionPanel/Next"), PressResult::Pressed);
  EXPECT_TRUE(rig.shown("LoadingPanel"));
  // The scene changes behind the loading panel, so the test polls the scene's name instead of
  // counting frames. The two frames after it let the new scene's objects start before they are
  // read.
  ASSERT_TRUE(rig.runUntil([&] { return rig.scene().name() == game::kGamePlayScene; }, 3.0));
  rig.frames(2);

  game::GameController* gc = levelController(rig);
  ASSERT_NE(gc, nullptr);
  for (std::size_t i = 0; i < gc->bus.size(); ++i) EXPECT_EQ(gc->bus[i]->activeSelf(), i == 1) << "bus " << i;
  const eng::SceneObject& start = *gc->busStartSpwan[2];
  const eng::SceneObject& bus = *gc->bus[1];
  // Closeness is asked for, not equality: less than 0.5 in distance and at most 1 in the y angle,
  // so a small shift of the bus in its first frames does not fail the test.
  EXPECT_LT(glm::distance(bus.transform().position(), start.transform().position()), 0.5f);
  EXPECT_NEAR(bus.transform().eulerAngles().y, start.transform().eulerAngles().y, 1.f);
  EXPECT_EQ(shownBus(rig), &bus);
  EXPECT_TRUE(gc->pessengerPickPoints[2]->activeSelf()) << "Vienna's first stop is shown";
  EXPECT_FALSE(gc->pessengerPickPoints[0]->activeSelf());
}

TEST(MenuToGamePlay, StorePagesAndAdUnitsComeFromTheSettings) {
  GameRig rig;
  auto& settings = rig.engine.service<eng::Settings>();
  // The pages are set before the menu loads, so the test holds whether the scene reads them while
  // loading or when a button is pressed.
  settings.set(eng::setting_keys::StoreGamePage, "https://store.example/game");
  settings.set(eng::setting_keys::StoreDeveloperPage, "https://store.example/maker");
  rig.load(game::kMainMenuScene);
  ASSERT_EQ(rig.press("RateUs"), PressResult::Pressed);
  ASSERT_EQ(rig.press("MoreGames"), PressResult::Pressed);
  const auto& opened = rig.engine.service<eng::Application>().openedURLs();
  // The size is asserted because the next lines index the list. The order matters too: entry 0
  // belongs to RateUs and entry 1 to MoreGames, so swapped buttons would be caught.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://store.example/game");
  EXPECT_EQ(opened[1], "https://store.example/maker");
  ASSERT_TRUE(game::AdService::instance);
  EXPECT_EQ(game::AdService::instance->GecisAnd, "test-interstitial");
  EXPECT_EQ(game::AdService::instance->VideoAnd, "test-rewarded");
}

TEST(MenuToGamePlay, TheSettingsTogglesSilenceTheMenu) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  rig.frames(2);
  // The reference stays good for the whole test because no other scene is loaded after it is
  // taken.
  const eng::AudioSource& music = *rig.object("MenuMusic")->getComponent<eng::AudioSource>();
  ASSERT_TRUE(music.isPlaying());
  EXPECT_FALSE(music.mute);
  ASSERT_EQ(rig.press("Settings"), PressResult::Pressed);
  // The three presses separate the two toggles. Music off mutes the source, sound off changes
  // nothing, and music on unmutes it while sound is still off. If mute were worked out from both
  // settings, the last check would fail.
  ASSERT_EQ(rig.press("Card/Music"), PressResult::Pressed);
  EXPECT_EQ(rig.read("IsMusicAuio"), 0);
  EXPECT_TRUE(music.mute) << "music off silences the menu's music";
  ASSERT_EQ(rig.press("Card/Sound"), PressResult::Pressed);
  EXPECT_TRUE(music.mute) << "sound off leaves the music to its own toggle";
  ASSERT_EQ(rig.press("Card/Music"), PressResult::Pressed);
  EXPECT_FALSE(music.mute) << "music on again while sound is off";
}

TEST(MenuToGamePlay, MoneyReadsDollarSpaceAmountEverywhere) {
  // The level and the bus are given up front because the gameplay scene is loaded directly further
  // down, without a choice being made in the menu.
  GameRig rig({{"TotalCash", 2000}, {"CurrentLevel", 1}, {"SelectedPlayer", 0}});
  rig.load(game::kMainMenuScene);
  ASSERT_EQ(rig.press("Play"), PressResult::Pressed);
  ASSERT_EQ(rig.press("StorePanel/Next"), PressResult::Pressed);
  rig.frames(1);
  const auto priceRow = rig.object("PriceRow")->getComponentsInChildren<eng::Text>();
  ASSERT_EQ(priceRow.size(), 3u);
  // The dollar sign and the amount are split over the row's second and third texts, so they are
  // joined before comparing. The size check above keeps both indexes in range.
  EXPECT_EQ(priceRow[1]->text() + priceRow[2]->text(), "$ 1500") << "the store's price";

  rig.load(game::kGamePlayScene);
  ASSERT_TRUE(waitForControls(rig));
  standAt(rig, *firstStop(rig));
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  rig.frames(1);
  // Nothing was bought in the store, so the cash must still be 2000 after the change of scene.
  EXPECT_EQ(rig.object("Wallet")->getComponentInChildren<eng::Text>()->text(), "$ 2000") << "the route list's cash";
  const auto* list = rig.object(gameplay::kUiRoot)->getComponent<game::LevelSelection>();
  const int price = list->routeDetail[2].price;
  ASSERT_GE(price, 1000) << "a price with four digits shows the grouping fault";
  // std::to_string writes plain digits with no thousands separator, so a price of 1200 has to read
  // "UNLOCK  $ 1200", with two spaces after the word. Index 2 in the list goes with the button
  // named Route3.
  EXPECT_EQ(rig.object("Route3")->getComponentsInChildren<eng::Text>().back()->text(), "UNLOCK  $ " + std::to_string(price));
}

// The offer answers every tap: no video yet, the video playing, then the reward, and it closes.
TEST(MenuToGamePlay, FreeCashSaysWhenNoVideoIsReadyShowsTheRewardAndCloses) {
  GameRig rig({{"TotalCash", 100}});
  auto* network = rig.engine.service<eng::AdSystem>().backend<eng::LocalAdNetwork>();
  ASSERT_NE(network, nullptr);
  // The delay is set before the scene loads so that it applies to the first video. The first tap
  // then comes before the 2.0 seconds are over and finds no video; after the 2.5 second wait
  // below, the second tap finds one.
  network->settings().loadDelaySeconds = 2.0;
  rig.load(game::kMainMenuScene);
  // The text is looked up again at each call, so no pointer is held while the offer changes what
  // it shows.
  const auto status = [&] { return rig.object("OfferStatus")->getComponent<eng::Text>(); };
  ASSERT_EQ(rig.press("GetCash"), PressResult::Pressed);
  ASSERT_TRUE(rig.shown("WatchVideo"));
  EXPECT_FALSE(rig.shown("OfferStatus")) << "a fresh offer says nothing yet";

  ASSERT_EQ(rig.press("WatchVideo/Card/Watch"), PressResult::Pressed);
  EXPECT_FALSE(network->showing());
  EXPECT_TRUE(rig.shown("OfferStatus"));
  EXPECT_EQ(status()->text(), game::RewardedOffer::kNotReady);
  EXPECT_TRUE(rig.shown("WatchVideo"));

  rig.seconds(2.5);
  ASSERT_EQ(rig.press("WatchVideo/Card/Watch"), PressResult::Pressed);
  ASSERT_TRUE(network->showing());
  EXPECT_EQ(status()->text(), game::RewardedOffer::kPlaying);
  // The player starts with 100 and the reward adds 200, so the end of the video is recognised by
  // the cash reaching 300. Waiting on the cash keeps the test free of the video's exact length.
  ASSERT_TRUE(rig.runUntil([&] { return rig.read("TotalCash") == 300; }, 15.0));
  rig.frames(2);
  EXPECT_EQ(status()->text(), game::RewardedOffer::rewardText());
  EXPECT_TRUE(rig.shown("WatchVideo")) << "the reward stays readable a moment";
  // No button is pressed after the reward, so the offer has to close by itself within the limit.
  ASSERT_TRUE(rig.runUntil([&] { return !rig.shown("WatchVideo"); }, 4.0));
  EXPECT_TRUE(rig.shown("MenuPanel"));
}

// Each test of this fixture gets a new rig with the first city, the first bus and 100 in cash. The
// gameplay scene is loaded in the constructor, so a test body starts during the intro and has to
// call waitForControls before it drives or presses anything on the driving screen.
class Trip : public ::testing::Test {
 protected:
  Trip() : rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"TotalCash", 100}}) { rig.load(game::kGamePlayScene); }

  eng::Input& input() { return rig.engine.service<eng::Input>(); }
  eng::SceneObject* keyHelp() { return rig.object("KeyHelp"); }
  // The component is dereferenced unchecked, so the object passed in must carry a BusStop.
  game::BusStop& stopOf(eng::SceneObject& o) { return *o.getComponent<game::BusStop>(); }

  GameRig rig;
};

TEST_F(Trip, TheIntroHandsOverAndTheKeyboardDrivesUntilTheHelpGoes) {
  EXPECT_FALSE(rig.shown("DrivingHud")) << "no HUD while the driver walks to the bus";
  EXPECT_TRUE(rig.shown(gameplay::kCutSceneCamera));
  EXPECT_TRUE(rig.shown("IntroCaption"));
  const game::Driver& walker = *busController(rig)->introDriver();
  // The walker's driver handle serves as the signal: it is empty during the walk and set once he
  // arrives. The cut scene is still running at that moment, which is why the caption is checked
  // here and the cameras only after waitForControls.
  ASSERT_TRUE(rig.runUntil([&] { return static_cast<bool>(walker.driver); }, 30.0)) << "the driver reaches the door";
  rig.frames(1);
  EXPECT_TRUE(busController(rig)->iSCutScene);
  EXPECT_FALSE(rig.shown("IntroCaption")) << "the caption goes as soon as the driver is in";
  ASSERT_TRUE(waitForControls(rig));
  EXPECT_TRUE(rig.shown(gameplay::kFollowCamera));
  EXPECT_FALSE(rig.shown(gameplay::kCutSceneCamera));
  EXPECT_FALSE(rig.shown("IntroCaption"));
  EXPECT_FALSE(rig.object(gameplay::kDriver)->activeSelf()) << "the walking driver has sat down";
  ASSERT_TRUE(keyHelp()->activeInHierarchy());

  // The bus may already have settled a little since the scene loaded, so its position is taken
  // just before the key goes down and only the driven distance is measured.
  const glm::vec3 from = shownBus(rig)->transform().position();
  input().pressKey(eng::Key::W);
  rig.seconds(3.0);
  input().releaseKey(eng::Key::W);
  rig.frames(1);
  EXPECT_FALSE(keyHelp()->activeSelf()) << "the help goes once the player drives";
  const glm::vec3 to = shownBus(rig)->transform().position();
  // The dot product keeps the part of the movement that lies along the bus's heading. A move of 5
  // straight ahead gives 5, the same move sideways gives 0 and in reverse -5, so only real forward
  // travel passes the limit of 3.
  EXPECT_GT(glm::dot(to - from, shownBus(rig)->transform().forward()), 3.f) << "W drives the bus forward";
}

TEST_F(Trip, TheHelpNamesTheControlsThePlayerUses) {
  ASSERT_TRUE(waitForControls(rig));
  const eng::Text& words = *keyHelp()->getComponentInChildren<eng::Text>();
  EXPECT_NE(words.text().find("WASD"), std::string::npos) << "keys at first";
  // The help follows the last kind of input used, so the order counts: a touch switches it to the
  // on-screen controls, then the finger is lifted under the same id 7 before a key switches it
  // back.
  input().setTouch(7, {20.f, 20.f});
  rig.frames(1);
  EXPECT_NE(words.text().find("GAS"), std::string::npos) << "a finger on the screen: the on-screen controls";
  EXPECT_EQ(words.text().find("WASD"), std::string::npos);
  input().endTouch(7);
  input().pressKey(eng::Key::H);
  // The key goes down and up before a frame runs, so the input has to keep the press until the
  // next frame for the help to see it. H is not one of the keys the help names, so any key should
  // do.
  input().releaseKey(eng::Key::H);
  rig.frames(1);
  EXPECT_NE(words.text().find("WASD"), std::string::npos) << "a key press brings the keys back";
}

// The self-driving player works the vehicle's controls directly, past the keys and buttons:
// the help still goes once the bus moves off, so it is never left over the route's banner.
TEST_F(Trip, TheHelpGoesWhenTheBusMovesOffWhoeverDrivesItAndLeavesTheRouteBannerClear) {
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& bus = *shownBus(rig);
  auto& vehicle = *bus.getComponent<eng::VehicleController>();
  rig.frames(30);
  EXPECT_TRUE(keyHelp()->activeSelf()) << "a bus standing (and jittering) at the start has not been driven";
  ASSERT_TRUE(rig.runUntil(
      [&] {
        // The controls are written again at each poll, so a component that resets them during a
        // frame cannot stop the bus from gathering speed. The wait ends above a speed of 2, well
        // clear of the jitter of a standing bus.
        vehicle.controls() = eng::VehicleControls{0.6f, 0.f, 0.f, false};
        return vehicle.speed() > 2.f;
      },
      10.0));
  rig.frames(1);
  EXPECT_FALSE(keyHelp()->activeSelf()) << "gone once the bus is under way";

  // On the route, the banner at the top shares its place with nothing.
  standAt(rig, *firstStop(rig));
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  ASSERT_EQ(rig.press(routeButton(1)), PressResult::Pressed);
  eng::SceneObject& banner = *route(rig, 1)->pathSprite;
  ASSERT_TRUE(banner.activeInHierarchy());
  auto& layout = rig.engine.service<eng::UiScreen>();
  // The three sizes cover a 16:9, a 4:3 and a 20:9 screen. A layout anchored to edges can be clear
  // on one shape and collide on another, so the items are computed afresh after each apply.
  for (const eng::Screen screen : {eng::Screen{1280, 720}, eng::Screen{1024, 768}, eng::Screen{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    layout.apply(screen);
    const auto items = eng::layoutItems(rig.engine.service<eng::UiSystem>());
    const auto mine = std::find_if(items.begin(), items.end(), [&](const eng::LayoutItem& i) { return i.object == &banner; });
    ASSERT_NE(mine, items.end());
    for (const eng::LayoutItem& i : items) {
      // The banner's own children lie inside it and its parents contain it, so they overlap by
      // design and are left out of the comparison.
      if (i.object == &banner || i.object->transform().isChildOf(banner.transform()) ||
          banner.transform().isChildOf(i.object->transform())) {
        continue;
      }
      const eng::Rect& a = mine->rect;
      const eng::Rect& b = i.rect;
      // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
      // touching edges do not count: with a from 0 to 100 and b starting at 100, 100 < 100 is
      // false and the pair passes.
      EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
          << "the banner covers " << i.object->name();
    }
  }
  layout.apply({1280, 720});
}

TEST_F(Trip, TheBackKeyPausesAndResumes) {
  ASSERT_TRUE(waitForControls(rig));
  input().pressKey(eng::Key::Escape);
  input().releaseKey(eng::Key::Escape);
  rig.frames(1);
  EXPECT_TRUE(rig.shown("PausePanel"));
  EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), game::GameManager::kPauseTimeScale);
  // The second press has to be noticed while the pause time scale is in force, so reading the back
  // key must not depend on scaled time going on.
  input().pressKey(eng::Key::Escape);
  input().releaseKey(eng::Key::Escape);
  rig.frames(1);
  EXPECT_FALSE(rig.shown("PausePanel"));
  EXPECT_TRUE(rig.shown("DrivingHud"));
  EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), 1.f);
}

TEST(TripResults, TheBackKeyDoesNothingOverTheCompletionOrFailurePanel) {
  struct Case {
    const char* panel;
    // A plain function pointer is enough because the lambdas below capture nothing; the rig they
    // act on is passed in.
    void (*reach)(GameRig&);
  };
  const Case cases[] = {
      {"LevelFailedPanel", [](GameRig& rig) { busController(rig)->pessengerComfort = 0.f; }},
      {"LevelCompletePanel",
       [](GameRig& rig) {
         // As at the final stop: the drop-off, then its completion.
         tripFlow(rig)->flow()->handle(game::TripEvent::DropOffBegins);
         tripFlow(rig)->showlevelComplete();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // A new rig for each case keeps the cash and the trip's state of one ending out of the next.
    GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}});
    rig.load(game::kGamePlayScene);
    ASSERT_TRUE(waitForControls(rig));
    c.reach(rig);
    ASSERT_TRUE(rig.runUntil([&] { return rig.shown(c.panel); }, 2.0));
    const int cash = rig.read("TotalCash");
    eng::Input& input = rig.engine.service<eng::Input>();
    // The back key toggles the pause elsewhere in the game, so the panels are checked after each
    // press. Looking only after the second would miss a pause panel that opened and closed again.
    for (int press = 0; press < 2; ++press) {
      input.pressKey(eng::Key::Escape);
      input.releaseKey(eng::Key::Escape);
      rig.frames(2);
      EXPECT_FALSE(rig.shown("PausePanel")) << "press " << press;
      EXPECT_TRUE(rig.shown(c.panel)) << "press " << press;
    }
    EXPECT_EQ(rig.read("TotalCash"), cash) << "nothing more is paid";
  }
}

TEST(TripResults, RestartAndTryAgainStartInForward) {
  struct Case {
    const char* name;
    const char* openPanel;  // empty: the trip fails instead
    const char* restart;
  };
  const Case cases[] = {
      {"restart from the pause panel", "DrivingHud/Pause", "PausePanel/Card/OnClickRestart"},
      {"try again after a failure", "", "LevelFailedPanel/Card/OnClickRestart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}});
    rig.load(game::kGamePlayScene);
    ASSERT_TRUE(waitForControls(rig));
    rig.frames(1);  // the lever finds the bus on its first frame
    ASSERT_EQ(rig.press("GearLever/GearChange"), PressResult::Pressed);
    auto& vehicle = *shownBus(rig)->getComponent<eng::VehicleController>();
    // The gear does not change at the press itself, so the test waits for it. Reverse is gear -1,
    // and the first forward gear is 0.
    ASSERT_TRUE(rig.runUntil([&] { return vehicle.gear() == -1; }, 3.0)) << "in reverse";
    if (*c.openPanel) {
      ASSERT_EQ(rig.press(c.openPanel), PressResult::Pressed);
    } else {
      // Comfort at zero makes the trip fail, which brings up the failure panel without any
      // driving.
      busController(rig)->pessengerComfort = 0.f;
      ASSERT_TRUE(rig.runUntil([&] { return rig.shown("LevelFailedPanel"); }, 2.0));
    }
    ASSERT_EQ(rig.press(c.restart), PressResult::Pressed);
    rig.frames(2);
    // The vehicle reference was taken before the restart and is read after it, so a restart has to
    // reset the existing bus; rebuilding the scene would leave the reference dangling.
    EXPECT_EQ(vehicle.gear(), 0);
    EXPECT_EQ(vehicle.travelDirection(), 1);
    EXPECT_TRUE(rig.shown("GearUpwards")) << "the lever pictures forward";
    // The next press asks for reverse again, not for the forward gear it is already in.
    ASSERT_TRUE(waitForControls(rig));
    rig.frames(1);
    ASSERT_EQ(rig.press("GearLever/GearChange"), PressResult::Pressed);
    EXPECT_TRUE(rig.runUntil([&] { return vehicle.gear() == -1; }, 3.0));
  }
}

TEST_F(Trip, AWholeTripPaysAndTheNextOneStartsFromTheDestination) {
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& pickUp = *firstStop(rig);
  standAt(rig, pickUp);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  EXPECT_EQ(rig.object("Route1")->getComponentInChildren<eng::Text>()->text(), "Madrid");
  ASSERT_EQ(rig.press(routeButton(1)), PressResult::Pressed);
  // SelectedPath holds the same number that routeButton and route take here, so 1 stands for the
  // first row of the list.
  EXPECT_EQ(rig.read("SelectedPath"), 1);
  EXPECT_FALSE(rig.shown("RouteSelectionPanel"));
  const game::CityPaths& r = *route(rig, 1);
  EXPECT_TRUE(r.midStop1->activeSelf() && r.midStop2->activeSelf() && r.pessengerDropPoint->activeSelf());
  EXPECT_TRUE(r.pathSprite->activeSelf()) << "the route's banner shows";

  // Boarding: the stop sends its three and three more into the bus; controls come back.
  ASSERT_TRUE(rig.runUntil([&] { return stopOf(pickUp).psg.size() == 6u; }, 2.0));
  ASSERT_TRUE(waitForControls(rig, 30.0));
  for (const auto& p : stopOf(pickUp).psg) {
    ASSERT_TRUE(p);
    // Being a child of the bus is what carries the passengers along when the bus is moved below.
    // Each handle is asserted before it is used.
    EXPECT_TRUE(p->transform().isChildOf(shownBus(rig)->transform())) << p->name() << " is on board";
  }

  // A mid stop pays a third of the fare. Leaving the first stop with the passengers brings the
  // one-time instruction up.
  eng::SceneObject& bus = *shownBus(rig);
  // Moving the bus 40 along the stop's forward direction takes it clear of the stop, and the three
  // frames give the scene time to notice that it has left.
  bus.transform().setPosition(pickUp.transform().position() + pickUp.transform().forward() * 40.f);
  rig.frames(3);
  EXPECT_EQ(busController(rig)->allPessengerList.size(), 6u) << "the passengers rode away with the bus";
  EXPECT_EQ(rig.read("Instruction"), 0);
  EXPECT_TRUE(rig.shown("BusDialogue"));
  EXPECT_EQ(rig.object("BusDialogue")->getComponentInChildren<eng::Text>()->text(),
            game::PlayerController::kInstructionMessage);
  // Cash is read again before each payment, here and before the final stop, so each check sees one
  // payment alone. With a fare of 300 the mid stop has to add exactly 100.
  const int cashBefore = rig.read("TotalCash");
  standAt(rig, *r.midStop1);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("MidStopPanel"); }, 5.0));
  EXPECT_EQ(rig.read("TotalCash"), cashBefore + r.cash / 3);
  ASSERT_EQ(rig.press("MidStopPanel/Card/OnClickContinue"), PressResult::Pressed);
  ASSERT_TRUE(waitForControls(rig, 10.0));

  // The final stop: everybody off, the completion panel pays.
  const int cashAtEnd = rig.read("TotalCash");
  standAt(rig, *r.pessengerDropPoint);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("LevelCompletePanel"); }, 10.0));
  rig.seconds(1.5);
  // The drop-off's fade goes dark behind the panel, yet the veil leaves the result in sight.
  EXPECT_GT(rig.object(gameplay::kFadeOverlay)->getComponent<game::FadeVeil>()->alpha(), 0.5f);
  // The veil's own alpha and what gets drawn are two separate things: alpha is above 0.5 here, yet
  // no filled rectangle with any opacity may reach the overlay.
  for (const eng::OverlayCommand& c : rig.engine.service<eng::Overlay>().commands()) {
    EXPECT_FALSE(c.kind == eng::OverlayCommand::Kind::FilledRect && c.color.a > 0.f) << "a veil over the completion panel";
  }
  game::GameManager& flow = *tripFlow(rig);
  EXPECT_GT(flow.lastTotalRevenueMoney(), r.cash / 3);
  // The cash has to grow by the same figure the trip flow reports as its total revenue, so the
  // amount shown and the amount paid cannot drift apart.
  EXPECT_EQ(rig.read("TotalCash"), cashAtEnd + flow.lastTotalRevenueMoney());
  EXPECT_EQ(flow.endCity->text(), "London");

  // Madrid to London continues from Berlin, where the bus now stands.
  ASSERT_EQ(rig.press("LevelCompletePanel/Card/OnClickNext"), PressResult::Pressed);
  EXPECT_EQ(rig.read("CurrentLevel"), 2);
  EXPECT_FALSE(rig.shown("LevelCompletePanel"));
  // CurrentLevel has gone from 1 to 2, and counting from 0 that is pick-up point 1.
  // activeInHierarchy also requires its parents to be active.
  EXPECT_TRUE(levelController(rig)->pessengerPickPoints[1]->activeInHierarchy()) << "Berlin's first stop";
  ASSERT_TRUE(rig.runUntil([&] { return playerDrives(rig); }, 5.0));
}

TEST_F(Trip, RestartPutsTheBusBackAtTheCitysStart) {
  ASSERT_TRUE(waitForControls(rig));
  standAt(rig, *firstStop(rig));
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  ASSERT_EQ(rig.press(routeButton(1)), PressResult::Pressed);
  ASSERT_TRUE(waitForControls(rig, 30.0));
  ASSERT_EQ(rig.press("DrivingHud/Pause"), PressResult::Pressed);
  ASSERT_EQ(rig.press("PausePanel/Card/OnClickRestart"), PressResult::Pressed);
  rig.frames(2);
  // The start at index 0 belongs to CurrentLevel 1. A restart also gives up the chosen route:
  // RouteSelected returns to 0 and the route's drop point is hidden again.
  const eng::SceneObject& start = *levelController(rig)->busStartSpwan[0];
  EXPECT_LT(glm::distance(shownBus(rig)->transform().position(), start.transform().position()), 0.5f);
  EXPECT_EQ(rig.read("RouteSelected"), 0);
  EXPECT_TRUE(rig.shown("DrivingHud"));
  EXPECT_FALSE(route(rig, 1)->pessengerDropPoint->activeSelf());
}

}  // namespace
}  // namespace content::test
