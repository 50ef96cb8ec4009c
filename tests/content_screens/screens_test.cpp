// Each screen of the game through the real window pipeline (Mesa's software renderer behind
// SDL's offscreen driver), reached by tapping through the game as a player would. A picture
// that is one flat colour, or nearly, means something failed to draw.
//
// With CITYBUS_SHOTS set to a folder, the pictures are also written there (the README's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "content/scene_components.h"
#include "content/trip_steps.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_scale.h"
#include "shell/desktop_app.h"
#include "shell/screenshot.h"
#include "trip/load_menu.h"

namespace content::test {
namespace {

namespace fs = std::filesystem;

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  /// Draws a few frames of what `rig` shows and reads the picture back.
  shell::Image shoot(GameRig& rig, const std::string& name, bool frameStats = false) {
    const fs::path file = fs::path(CITYBUS_BINARY_DIR) / ("screen-" + name + ".png");
    fs::remove(file);
    shell::DesktopOptions options;
    options.frames = 3;
    options.frameStats = frameStats;
    options.screenshotFile = file.string();
    EXPECT_EQ(shell::runDesktop(rig.engine, options), 0);
    shell::Image image;
    EXPECT_TRUE(shell::readPng(file.string(), image)) << file;
    if (const char* dir = std::getenv("CITYBUS_SHOTS")) {
      fs::create_directories(dir);
      fs::copy_file(file, fs::path(dir) / (name + ".png"), fs::copy_options::overwrite_existing);
    }
    return image;
  }

  /// Coarse colours (4 bits a channel) over a grid of the picture.
  static std::size_t colours(const shell::Image& image) {
    std::set<int> seen;
    for (int y = 0; y < image.height; y += 8) {
      for (int x = 0; x < image.width; x += 8) {
        const shell::Rgb p = image.at(x, y);
        seen.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
      }
    }
    return seen.size();
  }

  static void expectPicture(const shell::Image& image) {
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    EXPECT_GT(colours(image), 40u) << "the picture is nearly one colour";
  }
};

TEST_F(Screens, MainMenu) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  rig.frames(5);
  expectPicture(shoot(rig, "menu"));
}

TEST_F(Screens, BusStore) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  ASSERT_EQ(rig.press("Play"), eng::PressResult::Pressed);
  rig.frames(5);
  expectPicture(shoot(rig, "store"));
}

TEST_F(Screens, CitySelection) {
  GameRig rig({{"CurrentLevel", 2}});
  rig.load(game::kMainMenuScene);
  ASSERT_EQ(rig.press("Play"), eng::PressResult::Pressed);
  ASSERT_EQ(rig.press("BuyArea/Buy"), eng::PressResult::Pressed);
  rig.frames(5);
  expectPicture(shoot(rig, "cities"));
}

class TripScreens : public Screens {
 protected:
  TripScreens() : rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}}) {}
  void SetUp() override {
    Screens::SetUp();
    rig.load(game::kGamePlayScene);
  }
  GameRig rig;
};

TEST_F(TripScreens, IntroAndRouteList) {
  rig.seconds(3.0);
  expectPicture(shoot(rig, "intro"));
  ASSERT_TRUE(waitForControls(rig));
  standAt(rig, *firstStop(rig));
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  expectPicture(shoot(rig, "routes"));
}

TEST_F(TripScreens, DrivingInTraffic) {
  ASSERT_TRUE(waitForControls(rig));
  // Stand the bus in a lane behind a car of the traffic, then let it all move for a moment.
  // The car with the most traffic round it.
  eng::SceneObject* car = nullptr;
  int busiest = -1;
  const auto cars = rig.scene().findAllWithTag("Traffic");
  for (eng::SceneObject* c : cars) {
    int near = 0;
    for (eng::SceneObject* o : cars) near += glm::distance(o->transform().position(), c->transform().position()) < 60.f;
    if (near > busiest) busiest = near, car = c;
  }
  ASSERT_NE(car, nullptr);
  eng::SceneObject& bus = *shownBus(rig);
  const eng::Transform& t = car->transform();
  bus.transform().setPosition(t.position() - t.forward() * 30.f + glm::vec3(0.f, 0.05f, 0.f));
  bus.transform().setEulerAngles({0.f, t.eulerAngles().y, 0.f});
  bus.getComponent<eng::Rigidbody>()->setVelocity(t.forward() * 6.f);
  rig.seconds(1.5);
  expectPicture(shoot(rig, "traffic"));
}

// The F3 overlay sits where it hides none of the HUD's readouts: the countdown stays in view.
TEST_F(TripScreens, FrameStatsLeaveTheCountdownInView) {
  ASSERT_TRUE(waitForControls(rig));
  rig.engine.time().setTimeScale(0.f);  // both pictures of the same moment
  const shell::Image plain = shoot(rig, "driving-plain");
  const shell::Image stats = shoot(rig, "driving-stats", /*frameStats=*/true);
  ASSERT_EQ(plain.width, stats.width);
  auto differs = [&](int x, int y) {
    const shell::Rgb a = plain.at(x, y), b = stats.at(x, y);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
  };
  int overlay = 0;
  for (int y = 0; y < plain.height; y += 2) {
    for (int x = 0; x < plain.width; x += 2) overlay += differs(x, y);
  }
  EXPECT_GT(overlay, 500) << "the overlay shows";
  const eng::Rect countdown =
      eng::UiScale::forWindow(plain.width, plain.height).toWindow(eng::rectOf(*rig.object("Countdown")));
  int covered = 0;
  for (int y = static_cast<int>(countdown.y); y < static_cast<int>(countdown.y + countdown.height); ++y) {
    for (int x = static_cast<int>(countdown.x); x < static_cast<int>(countdown.x + countdown.width); ++x) covered += differs(x, y);
  }
  EXPECT_EQ(covered, 0) << "the countdown at " << countdown.x << "," << countdown.y;
}

// Stopped one lane beside the first stop: the hint says where the box is. Standing over the
// box, its outline shows through the bus. C puts the camera in the driver's seat, the HUD's
// view button takes it back.
TEST_F(TripScreens, ParkingHintBoxOutlineAndDriversSeat) {
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(1);
  eng::SceneObject& stop = *firstStop(rig);
  eng::SceneObject& bus = *shownBus(rig);
  const eng::Transform& t = stop.transform();
  bus.transform().setPosition(t.position() + t.right() * 4.8f + glm::vec3(0.f, 0.05f, 0.f));
  bus.transform().setEulerAngles({0.f, t.eulerAngles().y, 0.f});
  bus.getComponent<eng::Rigidbody>()->setVelocity(glm::vec3(0.f));
  rig.seconds(1.0);
  ASSERT_TRUE(rig.shown("ParkingHint"));
  EXPECT_NE(rig.object("ParkingHint")->getComponentInChildren<eng::Text>()->text().find("to your left"), std::string::npos);
  const shell::Image hint = shoot(rig, "parking-hint");
  expectPicture(hint);
  const eng::UiScale scale = eng::UiScale::forWindow(hint.width, hint.height);
  const eng::Rect band = scale.toWindow(eng::rectOf(*rig.object("ParkingHint")));
  int words = 0;  // the hint's green letters on its dark band
  for (int y = static_cast<int>(band.y); y < static_cast<int>(band.y + band.height); ++y) {
    for (int x = static_cast<int>(band.x); x < static_cast<int>(band.x + band.width); ++x) {
      const shell::Rgb p = hint.at(x, y);
      words += p.g > 120 && p.g > p.r + 40 && p.g > p.b + 20;
    }
  }
  EXPECT_GT(words, 100) << "the hint is drawn";

  // Rolling in over the box (too fast for the stop to start, heading off so the parking rule
  // waits too): the outline is in sight through the bus.
  bus.transform().setPosition(t.position() - t.forward() * 3.f + glm::vec3(0.f, 0.05f, 0.f));
  bus.transform().setEulerAngles({0.f, t.eulerAngles().y + 20.f, 0.f});
  bus.getComponent<eng::Rigidbody>()->setVelocity(bus.transform().forward() * 2.f);
  rig.frames(3);
  const shell::Image over = shoot(rig, "box-outline");
  int green = 0;  // inside the bus's picture, where nothing else is green
  for (int y = 300; y < 560; ++y) {
    for (int x = 560; x < 720; ++x) {
      const shell::Rgb p = over.at(x, y);
      green += p.g > 150 && p.g > p.r + 60 && p.g > p.b + 60;
    }
  }
  EXPECT_GT(green, 40) << "the box's outline shows through the bus";

  rig.engine.time().setTimeScale(0.f);  // hold the moment for the next picture
  eng::Input& input = rig.engine.service<eng::Input>();
  input.pressKey(eng::Key::C);
  rig.frames(1);
  input.releaseKey(eng::Key::C);
  rig.frames(1);
  const auto* rigCam = rig.object(gameplay::kFollowCamera)->getComponent<eng::FollowCamera>();
  EXPECT_EQ(rigCam->view, eng::FollowCamera::View::DriverSeat);
  expectPicture(shoot(rig, "drivers-seat"));
  ASSERT_EQ(rig.press("DrivingHud/View"), eng::PressResult::Pressed);
  EXPECT_EQ(rigCam->view, eng::FollowCamera::View::Chase);
}

// With the wheel scheme the on-screen wheel turns as the bus steers.
TEST_F(Screens, SteeringWheelTurnsOnScreen) {
  GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"Controller", 2}});
  rig.load(game::kGamePlayScene);
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(2);
  const auto cabins = rig.scene().findObjectsOfType<CabinInput>();
  ASSERT_EQ(cabins.size(), 1u);
  ASSERT_TRUE(cabins[0]->wheelButton);
  eng::SceneObject* wheel = &cabins[0]->wheelButton->object();
  ASSERT_TRUE(wheel->activeInHierarchy());
  const shell::Image straight = shoot(rig, "wheel-straight");
  auto& input = rig.engine.service<eng::Input>();
  input.pressKey(eng::Key::RightArrow);
  rig.seconds(0.5);
  input.releaseKey(eng::Key::RightArrow);
  EXPECT_GT(wheel->transform().localEulerAngles().z, 20.f);
  const shell::Image turned = shoot(rig, "wheel-turned");
  // The wheel's square, bottom left: 24 px in, 240 px wide, on the 1280 x 720 reference.
  int changed = 0, looked = 0;
  for (int y = 720 - 24 - 240; y < 720 - 24; y += 4) {
    for (int x = 24; x < 24 + 240; x += 4) {
      const shell::Rgb a = straight.at(x, y), b = turned.at(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
      ++looked;
    }
  }
  EXPECT_GT(changed, looked / 20) << "the wheel looks the same turned";
}

TEST_F(TripScreens, BoardingMidStopAndCompletion) {
  ASSERT_TRUE(waitForControls(rig));
  standAt(rig, *firstStop(rig));
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RouteSelectionPanel"); }, 5.0));
  ASSERT_EQ(rig.press(routeButton(1)), eng::PressResult::Pressed);
  rig.seconds(7.0);
  expectPicture(shoot(rig, "boarding"));
  ASSERT_TRUE(waitForControls(rig, 30.0));
  standAt(rig, *route(rig, 1)->midStop1);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("MidStopPanel"); }, 5.0));
  rig.seconds(1.0);
  expectPicture(shoot(rig, "midstop"));
  ASSERT_EQ(rig.press("MidStopPanel/Card/OnClickContinue"), eng::PressResult::Pressed);
  ASSERT_TRUE(waitForControls(rig, 10.0));
  standAt(rig, *route(rig, 1)->pessengerDropPoint);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("LevelCompletePanel"); }, 10.0));
  rig.seconds(5.0);  // the drop-off's fade lifts
  expectPicture(shoot(rig, "complete"));
}

}  // namespace
}  // namespace content::test
