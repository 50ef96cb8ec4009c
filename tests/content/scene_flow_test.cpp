// Playing through the real scenes headless: taps on the menu's buttons lead into the gameplay
// scene with the chosen bus at the chosen city's start; a trip runs from the intro through the
// route list, boarding, a mid stop and the final stop to the next trip; the keyboard drives.
// Standing the bus in a stop replaces driving there (the scenario test drives for real).
#include <gtest/gtest.h>

#include "bus/player_controller.h"
#include "content/scene_components.h"
#include "frontend/store_manager.h"
#include "passengers/bus_stop.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "trip_steps.h"

namespace content::test {
namespace {

using eng::PressResult;

TEST(MenuToGamePlay, TheChosenBusStandsAtTheChosenCitysStart) {
  // Cash for one purchase: 2000 less the second bus's 1500 leaves the 500 checked below.
  GameRig rig({{"TotalCash", 2000}});
  rig.load(game::kMainMenuScene);
  ASSERT_TRUE(rig.shown("MenuPanel"));
  ASSERT_EQ(rig.press("Play"), PressResult::Pressed);
  ASSERT_TRUE(rig.shown("StorePanel"));
  // The second bus costs 1500: page to it, buy it, then choose it.
  ASSERT_EQ(rig.press("StorePanel/Next"), PressResult::Pressed);
  ASSERT_EQ(rig.press("BuyArea/Buy"), PressResult::Pressed);
  EXPECT_EQ(rig.read("PlayerLock1"), 1);
  EXPECT_EQ(rig.read("TotalCash"), 500);
  EXPECT_TRUE(rig.shown("StorePanel")) << "buying does not choose";
  // The same button buys a locked bus and chooses an owned one, so this second press stores index
  // 1 and moves on to the city list.
  ASSERT_EQ(rig.press("BuyArea/Buy"), PressResult::Pressed);
  EXPECT_EQ(rig.read("SelectedPlayer"), 1);
  ASSERT_TRUE(rig.shown("LevelSelectionPanel"));
  ASSERT_EQ(rig.press("City3"), PressResult::Pressed);
  EXPECT_EQ(rig.read("CurrentLevel"), 3);
  ASSERT_EQ(rig.press("LevelSelectionPanel/Next"), PressResult::Pressed);
  EXPECT_TRUE(rig.shown("LoadingPanel"));
  // The scene changes some time after the press, with the loading panel up meanwhile, so the test
  // polls the scene's name for at most 3 seconds.
  ASSERT_TRUE(rig.runUntil([&] { return rig.scene().name() == game::kGamePlayScene; }, 3.0));
  rig.frames(2);

  game::GameController* gc = levelController(rig);
  ASSERT_NE(gc, nullptr);
  for (std::size_t i = 0; i < gc->bus.size(); ++i) EXPECT_EQ(gc->bus[i]->activeSelf(), i == 1) << "bus " << i;
  // CurrentLevel counts cities from 1 and these lists count from 0, so city 3 has its start and
  // its first stop at index 2. SelectedPlayer counts from 0 already, so it is the bus's index as
  // it stands.
  const eng::SceneObject& start = *gc->busStartSpwan[2];
  const eng::SceneObject& bus = *gc->bus[1];
  EXPECT_LT(glm::distance(bus.transform().position(), start.transform().position()), 0.5f);
  EXPECT_NEAR(bus.transform().eulerAngles().y, start.transform().eulerAngles().y, 1.f);
  EXPECT_EQ(shownBus(rig), &bus);
  EXPECT_TRUE(gc->pessengerPickPoints[2]->activeSelf()) << "Vienna's first stop is shown";
  EXPECT_FALSE(gc->pessengerPickPoints[0]->activeSelf());
}

TEST(MenuToGamePlay, StorePagesAndAdUnitsComeFromTheSettings) {
  GameRig rig;
  // The pages are set before the scene is loaded, so they are in place whenever its scripts read
  // them.
  auto& settings = rig.engine.service<eng::Settings>();
  settings.set(eng::setting_keys::StoreGamePage, "https://store.example/game");
  settings.set(eng::setting_keys::StoreDeveloperPage, "https://store.example/maker");
  rig.load(game::kMainMenuScene);
  ASSERT_EQ(rig.press("RateUs"), PressResult::Pressed);
  ASSERT_EQ(rig.press("MoreGames"), PressResult::Pressed);
  const auto& opened = rig.engine.service<eng::Application>().openedURLs();
  // A fatal check, because the two lines after it index the list.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://store.example/game");
  EXPECT_EQ(opened[1], "https://store.example/maker");
  ASSERT_TRUE(game::AdService::instance);
  EXPECT_EQ(game::AdService::instance->GecisAnd, "test-interstitial");
  EXPECT_EQ(game::AdService::instance->VideoAnd, "test-rewarded");
}

class Trip : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every trip begins with its own rig and
  // intro. The saved values go in before the load, since the scene takes its bus and city from
  // them: bus index 0, city 1.
  Trip() : rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"TotalCash", 100}}) { rig.load(game::kGamePlayScene); }

  eng::Input& input() { return rig.engine.service<eng::Input>(); }
  eng::SceneObject* keyHelp() { return rig.object("KeyHelp"); }
  // Dereferences the component unchecked, so pass only objects that carry a BusStop.
  game::BusStop& stopOf(eng::SceneObject& o) { return *o.getComponent<game::BusStop>(); }

  GameRig rig;
};

TEST_F(Trip, TheIntroHandsOverAndTheKeyboardDrivesUntilTheHelpGoes) {
  EXPECT_FALSE(rig.shown("DrivingHud")) << "no HUD while the driver walks to the bus";
  EXPECT_TRUE(rig.shown(gameplay::kCutSceneCamera));
  EXPECT_TRUE(rig.shown("IntroCaption"));
  // The intro ends by itself. The checks on either side of this wait mirror each other: cut-scene
  // camera and caption before it, follow camera after it.
  ASSERT_TRUE(waitForControls(rig));
  EXPECT_TRUE(rig.shown(gameplay::kFollowCamera));
  EXPECT_FALSE(rig.shown(gameplay::kCutSceneCamera));
  EXPECT_FALSE(rig.shown("IntroCaption"));
  EXPECT_FALSE(rig.object(gameplay::kDriver)->activeSelf()) << "the walking driver has sat down";
  ASSERT_TRUE(keyHelp()->activeInHierarchy());

  // Copied by value, so it keeps the starting point while the bus moves away.
  const glm::vec3 from = shownBus(rig)->transform().position();
  input().pressKey(eng::Key::W);
  rig.seconds(3.0);
  input().releaseKey(eng::Key::W);
  rig.frames(1);
  EXPECT_FALSE(keyHelp()->activeSelf()) << "the help goes once the player drives";
  const glm::vec3 to = shownBus(rig)->transform().position();
  // The dot product counts only the distance along the bus's heading at the end of the run: 5
  // forward and 2 sideways gives 5, and reversing gives a negative number.
  EXPECT_GT(glm::dot(to - from, shownBus(rig)->transform().forward()), 3.f) << "W drives the bus forward";
}

TEST_F(Trip, TheBackKeyPausesAndResumes) {
  ASSERT_TRUE(waitForControls(rig));
  // Pressed and released between two frames: the tap must still count in the frame that follows.
  input().pressKey(eng::Key::Escape);
  input().releaseKey(eng::Key::Escape);
  rig.frames(1);
  EXPECT_TRUE(rig.shown("PausePanel"));
  EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), game::GameManager::kPauseTimeScale);
  // Input still has to be handled while the time scale is the paused one, or this second tap could
  // not resume the game.
  input().pressKey(eng::Key::Escape);
  input().releaseKey(eng::Key::Escape);
  rig.frames(1);
  EXPECT_FALSE(rig.shown("PausePanel"));
  EXPECT_TRUE(rig.shown("DrivingHud"));
  EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), 1.f);
}

TEST_F(Trip, AWholeTripPaysAndTheNextOneStartsFromTheDestination) {
  ASSERT_TRUE(waitForControls(rig));
  eng::SceneObject& pickUp = *firstStop(rig);
  standAt(rig, pickUp);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  EXPECT_EQ(rig.object("Route1")->getComponentInChildren<eng::Text>()->text(), "Madrid");
  ASSERT_EQ(rig.press(routeButton(1)), PressResult::Pressed);
  EXPECT_EQ(rig.read("SelectedPath"), 1);
  EXPECT_FALSE(rig.shown("RouteSelectionPanel"));
  const game::CityPaths& r = *route(rig, 1);
  EXPECT_TRUE(r.midStop1->activeSelf() && r.midStop2->activeSelf() && r.pessengerDropPoint->activeSelf());
  EXPECT_TRUE(r.pathSprite->activeSelf()) << "the route's banner shows";

  // Boarding: the stop sends its three and three more into the bus; controls come back.
  ASSERT_TRUE(rig.runUntil([&] { return stopOf(pickUp).psg.size() == 6u; }, 2.0));
  ASSERT_TRUE(waitForControls(rig, 30.0));
  // Passengers on board hang below the bus in the transform tree, which is what makes them travel
  // with it.
  for (const auto& p : stopOf(pickUp).psg) {
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->transform().isChildOf(shownBus(rig)->transform())) << p->name() << " is on board";
  }

  // A mid stop pays a third of the fare.
  const int cashBefore = rig.read("TotalCash");
  // The cash is read before the bus arrives, since the payment is already in by the time the panel
  // shows. A fare of 300 would add 100.
  standAt(rig, *r.midStop1);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("MidStopPanel"); }, 5.0));
  EXPECT_EQ(rig.read("TotalCash"), cashBefore + r.cash / 3);
  ASSERT_EQ(rig.press("MidStopPanel/Card/OnClickContinue"), PressResult::Pressed);
  ASSERT_TRUE(waitForControls(rig, 10.0));

  // The final stop: everybody off, the completion panel pays.
  const int cashAtEnd = rig.read("TotalCash");
  standAt(rig, *r.pessengerDropPoint);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("LevelCompletePanel"); }, 10.0));
  game::GameManager& flow = *tripFlow(rig);
  EXPECT_GT(flow.lastTotalRevenueMoney(), r.cash / 3);
  // The cash read before the final stop already includes the mid stop's third, so this holds only
  // if the last payment equals the reported revenue, with nothing paid twice.
  EXPECT_EQ(rig.read("TotalCash"), cashAtEnd + flow.lastTotalRevenueMoney());
  EXPECT_EQ(flow.endCity->text(), "London");

  // Madrid to London continues from Berlin, where the bus now stands.
  ASSERT_EQ(rig.press("LevelCompletePanel/Card/OnClickNext"), PressResult::Pressed);
  EXPECT_EQ(rig.read("CurrentLevel"), 2);
  EXPECT_FALSE(rig.shown("LevelCompletePanel"));
  EXPECT_TRUE(levelController(rig)->pessengerPickPoints[1]->activeInHierarchy()) << "Berlin's first stop";
  ASSERT_TRUE(rig.runUntil([&] { return playerDrives(rig); }, 5.0));
}

TEST_F(Trip, RestartPutsTheBusBackAtTheCitysStart) {
  ASSERT_TRUE(waitForControls(rig));
  // A route is chosen first so that the restart has something to undo: the bus has left the start
  // and the route's drop point is active.
  standAt(rig, *firstStop(rig));
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  ASSERT_EQ(rig.press(routeButton(1)), PressResult::Pressed);
  ASSERT_TRUE(waitForControls(rig, 30.0));
  ASSERT_EQ(rig.press("DrivingHud/Pause"), PressResult::Pressed);
  ASSERT_EQ(rig.press("PausePanel/Card/OnClickRestart"), PressResult::Pressed);
  rig.frames(2);
  const eng::SceneObject& start = *levelController(rig)->busStartSpwan[0];
  EXPECT_LT(glm::distance(shownBus(rig)->transform().position(), start.transform().position()), 0.5f);
  EXPECT_EQ(rig.read("RouteSelected"), 0);
  EXPECT_TRUE(rig.shown("DrivingHud"));
  EXPECT_FALSE(route(rig, 1)->pessengerDropPoint->activeSelf());
}

}  // namespace
}  // namespace content::test
