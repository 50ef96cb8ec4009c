// Each screen of the game through the real window pipeline (Mesa's software renderer behind
// SDL's offscreen driver), reached by tapping through the game as a player would. A picture
// that is one flat colour, or nearly, means something failed to draw.
//
// With CITYBUS_SHOTS set to a folder, the pictures are also written there (the README's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bus/cabin_input.h"
#include "platform/app/settings.h"
#include "bus/player_controller.h"
#include "city/conditions.h"
#include "city/road_rules_judge.h"
#include "city/traffic_lights.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_scale.h"
#include "platform/ui/ui_screen.h"
#include "platform/vehicle/follow_camera.h"
#include "scenes/street_run.h"
#include "scenes/trip_steps.h"
#include "scenes/ui_style.h"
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

  /// Draws a few frames of what `rig` shows in a window of `size` and reads the picture back;
  /// `frameStats` with the F3 overlay up.
  shell::Image shoot(GameRig& rig, const std::string& name, glm::ivec2 size = {1280, 720}, bool frameStats = false) {
    const fs::path file = fs::path(CITYBUS_BINARY_DIR) / ("screen-" + name + ".png");
    fs::remove(file);
    shell::DesktopOptions options;
    options.window.width = size.x;
    options.window.height = size.y;
    // A fresh window has no mini-map picture yet, and the map draws one frame in six.
    options.frames = 7;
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

// A scene drawn at a lower resolution scale is the same scene, drawn coarser (its pixels differ
// from the full-resolution picture's, its colours on the whole do not), while the UI over it,
// drawn at the window's resolution, is the same picture.
TEST_F(Screens, TheSceneDrawsAtTheResolutionScaleWhileTheUiStaysSharp) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  rig.frames(5);
  rig.engine.time().setTimeScale(0.f);  // both pictures of the same moment
  const shell::Image full = shoot(rig, "scale-full");
  rig.engine.service<eng::Settings>().set(eng::setting_keys::RenderScale, "0.5");
  const shell::Image half = shoot(rig, "scale-half");
  rig.engine.service<eng::Settings>().set(eng::setting_keys::RenderScale, "auto");
  expectPicture(half);
  struct Compared {
    int differing = 0;
    glm::vec3 meanFull{0.f}, meanHalf{0.f};
  };
  auto compare = [&](const eng::Rect& r) {
    Compared c;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const shell::Rgb a = full.at(x, y), b = half.at(x, y);
        c.differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
        c.meanFull += glm::vec3(a.r, a.g, a.b);
        c.meanHalf += glm::vec3(b.r, b.g, b.b);
        ++n;
      }
    }
    c.meanFull /= static_cast<float>(n);
    c.meanHalf /= static_cast<float>(n);
    return c;
  };
  const Compared street = compare({700.f, 300.f, 500.f, 380.f});  // the street and the bus, right of the menu
  EXPECT_GT(street.differing, 2000) << "the scene looks the same at half resolution";
  EXPECT_LT(glm::distance(street.meanFull, street.meanHalf), 6.f) << "the scene moved or changed colour";
  const eng::Rect play = eng::UiScale::forWindow(1280, 720).toWindow(eng::rectOf(*rig.object("Play")));
  EXPECT_LT(compare(play).differing, static_cast<int>(play.width * play.height) / 50) << "the PLAY button changed";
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

// A lamp post struck along its pavement at 10 km/h, seen from the chase camera once the bus has
// backed off it: it leans over the way the bus went, drawn with its lamp head, and the place
// where it stood shows what lies behind.
TEST_F(TripScreens, ABentLampPostFromTheChaseCamera) {
  ASSERT_TRUE(waitForControls(rig));
  std::vector<const Place*> used;
  const std::optional<Approach> a = freeApproach(shippedContent()->world, {"10 km/h", 10.f, 0.f, 0.f, true}, used);
  ASSERT_TRUE(a);
  game::StreetPost* post = postAt(rig.scene(), *a->lamp);
  ASSERT_NE(post, nullptr);
  eng::SceneObject& bus = *shownBus(rig);
  auto& body = *bus.getComponent<eng::Rigidbody>();
  // The post on the bus's left: the chase camera sees past the bus's side.
  bus.transform().setPosition(a->centre - rightOf(a->way) * 1.f);
  bus.transform().setEulerAngles({0.f, headingOf(a->way), 0.f});
  body.setVelocity(a->way * (10.f / 3.6f));
  ASSERT_TRUE(rig.runUntil([&] { return post->bent(); }, 3.0));
  auto& input = rig.engine.service<eng::Input>();
  input.pressKey(eng::Key::Space);
  rig.runUntil([&] { return body.speed() < 0.2f; }, 6.0);
  input.releaseKey(eng::Key::Space);
  // Backed off and turned a little towards the road, the camera looks across the lean.
  body.setKinematic(true);
  bus.transform().setPosition(a->lamp->position - a->way * 16.f - rightOf(a->way) * 1.5f + glm::vec3(0.f, 0.05f, 0.f));
  bus.transform().setEulerAngles({0.f, headingOf(a->way) + 35.f, 0.f});
  rig.seconds(2.0);
  const shell::Image image = shoot(rig, "bent-post");
  expectPicture(image);
  // The dark metal of the post along its leaning axis, and none where it stood upright.
  const eng::Camera& view = *rig.object(gameplay::kFollowCamera)->getComponent<eng::Camera>();
  const auto darkAt = [&](glm::vec3 world) {
    const glm::vec3 v = view.worldToViewportPoint(world);
    const int cx = static_cast<int>(v.x * static_cast<float>(image.width));
    const int cy = static_cast<int>((1.f - v.y) * static_cast<float>(image.height));
    for (int y = std::max(0, cy - 2); y <= std::min(image.height - 1, cy + 2); ++y) {
      for (int x = std::max(0, cx - 2); x <= std::min(image.width - 1, cx + 2); ++x) {
        const shell::Rgb p = image.at(x, y);
        if (p.r + p.g + p.b < 200) return true;
      }
    }
    return false;
  };
  const glm::quat lean = post->bentPost()->transform().rotation();
  int bentDark = 0, uprightDark = 0;
  for (const float h : {2.f, 3.f, 4.f, 5.f, 6.f}) {
    bentDark += darkAt(post->foot + lean * glm::vec3(0.f, h, 0.f));
    uprightDark += darkAt(post->foot + glm::vec3(0.f, h, 0.f));
  }
  EXPECT_GE(bentDark, 4) << "the post is drawn leaning";
  EXPECT_LE(uprightDark, 1) << "and no longer where it stood";
}

// The F3 overlay sits where it hides none of the HUD's readouts: the countdown, the next-stop
// line and the turn arrow stay in view.
TEST_F(TripScreens, FrameStatsLeaveTheReadoutsInView) {
  ASSERT_TRUE(waitForControls(rig));
  rig.engine.time().setTimeScale(0.f);  // both pictures of the same moment
  const shell::Image plain = shoot(rig, "driving-plain");
  const shell::Image stats = shoot(rig, "driving-stats", {1280, 720}, /*frameStats=*/true);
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
  for (const char* readout : {"Countdown", "NextStopBar", "NextTurn"}) {
    SCOPED_TRACE(readout);
    ASSERT_TRUE(rig.shown(readout));
    const eng::Rect r = eng::UiScale::forWindow(plain.width, plain.height).toWindow(eng::rectOf(*rig.object(readout)));
    int covered = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) covered += differs(x, y);
    }
    EXPECT_EQ(covered, 0) << "at " << r.x << "," << r.y;
  }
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

/// Pixels of `image` inside `r` (window pixels) that `match`.
template <class Match>
int countIn(const shell::Image& image, const eng::Rect& r, Match match) {
  int n = 0;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(image.height, static_cast<int>(r.y + r.height)); ++y) {
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(image.width, static_cast<int>(r.x + r.width)); ++x) {
      n += match(image.at(x, y));
    }
  }
  return n;
}
bool brightRed(const shell::Rgb& p) { return p.r > 200 && p.g < 90 && p.b < 90; }

// From the driver's seat, 30 m short of a junction with lights, waiting for red: the head over
// the lane shows its red lamp and the HUD's light ahead shows red. Driving on through it, the
// notice line says what happened and comfort drops.
TEST_F(TripScreens, ARedLightFromTheSeatAndTheLineOnRunningIt) {
  ASSERT_TRUE(waitForControls(rig));
  auto* lights = rig.scene().findObjectOfType<game::TrafficLights>();
  ASSERT_NE(lights, nullptr);
  eng::SceneObject& bus = *shownBus(rig);
  const eng::Transform& stop = firstStop(rig)->transform();
  const game::JunctionAhead next = lights->ahead(stop.position(), stop.forward(), 600.f, true);
  ASSERT_GE(next.junction, 0);
  const glm::vec3 edge = stop.position() + stop.forward() * next.metres;
  auto standAtLine = [&](float metresShort, float speed) {
    bus.transform().setPosition(edge - stop.forward() * metresShort + glm::vec3(0.f, 0.05f, 0.f));
    bus.transform().setEulerAngles({0.f, stop.eulerAngles().y, 0.f});
    bus.getComponent<eng::Rigidbody>()->setVelocity(stop.forward() * speed);
  };
  standAtLine(36.f, 0.f);
  ASSERT_TRUE(rig.runUntil([&] { return lights->lightFor(next.junction, next.road) == game::Light::Red; }, 60.0));
  rig.seconds(0.5);
  ASSERT_TRUE(rig.shown("LightAhead"));
  eng::Input& input = rig.engine.service<eng::Input>();
  input.pressKey(eng::Key::C);
  rig.frames(1);
  input.releaseKey(eng::Key::C);
  rig.frames(1);
  const shell::Image seat = shoot(rig, "red-light");
  expectPicture(seat);
  const eng::UiScale scale = eng::UiScale::forWindow(seat.width, seat.height);
  EXPECT_GT(countIn(seat, scale.toWindow(eng::rectOf(*rig.object("LightAhead"))), brightRed), 200) << "the HUD shows red";
  // The road ahead, above the HUD's readouts: the lit lenses of the heads.
  EXPECT_GT(countIn(seat, {300.f, 120.f, 680.f, 300.f}, brightRed), 6) << "the signal heads show red";

  ASSERT_EQ(rig.press("DrivingHud/View"), eng::PressResult::Pressed);
  const float comfort = bus.getComponent<game::PlayerController>()->pessengerComfort;
  standAtLine(8.f, 9.f);
  ASSERT_TRUE(rig.runUntil([&] { return rig.shown("RuleNotice"); }, 3.0));
  EXPECT_EQ(rig.object("RuleNotice")->getComponentInChildren<eng::Text>()->text(), game::RoadRulesJudge::kRedLightNotice);
  EXPECT_FLOAT_EQ(bus.getComponent<game::PlayerController>()->pessengerComfort, comfort - game::RoadRulesJudge::kRedLightCost);
  rig.frames(2);
  const shell::Image run = shoot(rig, "red-light-run");
  const eng::Rect band = eng::UiScale::forWindow(run.width, run.height).toWindow(eng::rectOf(*rig.object("RuleNotice")));
  EXPECT_GT(countIn(run, band, [](const shell::Rgb& p) { return p.r > 180 && p.g > 120 && p.b < 80; }), 100)
      << "the notice's words are drawn";
}

/// Mean brightness (0..255) of `image` inside `r`.
float brightness(const shell::Image& image, const eng::Rect& r) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 2) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 2) {
      const shell::Rgb p = image.at(x, y);
      sum += (p.r + p.g + p.b) / 3.0;
      ++n;
    }
  }
  return n ? static_cast<float>(sum / n) : 0.f;
}

// A trip at 22:00 in the rain: a dark street under the lamps, the clock on the dashboard, the
// bus's headlights on the road ahead; from the driver's seat the rain and the wipers sweeping.
class NightRainScreens : public Screens {
 protected:
  NightRainScreens() : rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}}) {}
  void SetUp() override {
    Screens::SetUp();
    rig.engine.emplaceService<game::TripConditions>().choice = {22 * 60, game::Weather::Rain};
    rig.load(game::kGamePlayScene);
  }
  GameRig rig;
};

TEST_F(NightRainScreens, HeadlightsAtNightAndWipersInTheRain) {
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(2);
  EXPECT_EQ(rig.object("Clock")->getComponent<eng::Text>()->text().rfind("22:0", 0), 0u);
  const shell::Image night = shoot(rig, "night-headlights");
  expectPicture(night);
  // The sky and the street beyond the bus are dark; the patch of headlight in front of it is not.
  EXPECT_LT(brightness(night, {300.f, 150.f, 680.f, 120.f}), 70.f) << "night";
  EXPECT_GT(brightness(night, {560.f, 300.f, 160.f, 40.f}), brightness(night, {100.f, 330.f, 160.f, 40.f}) + 8.f)
      << "the headlights light the road ahead";

  // On the avenue under the street lamps: each throws a warm pool of light on the road.
  eng::SceneObject* bus = content::test::shownBus(rig);
  bus->transform().setPosition({5.25f, 0.05f, -984.f});
  bus->transform().setEulerAngles({0.f, 0.f, 0.f});
  rig.seconds(3.0);  // the chase camera comes round behind
  rig.engine.time().setTimeScale(0.f);
  const shell::Image lamps = shoot(rig, "night-lamps");
  eng::SceneObject* pools = rig.object("LampPools");
  ASSERT_TRUE(pools && pools->activeSelf()) << "the pools are lit at night";
  pools->setActive(false);
  const shell::Image unlit = shoot(rig, "night-lamps-unlit");
  pools->setActive(true);
  int warmer = 0;
  for (int y = 0; y < 720; y += 2) {
    for (int x = 0; x < 1280; x += 2) {
      const shell::Rgb a = lamps.at(x, y), b = unlit.at(x, y);
      warmer += a.r > b.r + 20 && a.r - b.r > a.b - b.b;
    }
  }
  EXPECT_GT(warmer, 400) << "pools of warm light on the road (pixels sampled one in four)";

  rig.engine.time().setTimeScale(1.f);
  eng::Input& input = rig.engine.service<eng::Input>();
  input.pressKey(eng::Key::C);
  rig.frames(1);
  input.releaseKey(eng::Key::C);
  rig.frames(1);
  ASSERT_TRUE(rig.shown("Wipers"));
  ASSERT_TRUE(rig.shown("RainFall"));
  const shell::Image first = shoot(rig, "rain-wipers-start");
  expectPicture(first);
  const eng::SceneObject* wipers = rig.object("Wipers");
  const float before = wipers->transform().child(0)->localEulerAngles().z;
  rig.seconds(0.5);
  EXPECT_NE(wipers->transform().child(0)->localEulerAngles().z, before) << "the wipers sweep";
  const shell::Image later = shoot(rig, "rain-wipers-later");
  // Rain streaks: thin light specks over the dark street, moving between the two pictures.
  int changed = 0;
  for (int y = 200; y < 440; y += 2) {
    for (int x = 300; x < 980; x += 2) {
      const shell::Rgb a = first.at(x, y), b = later.at(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    }
  }
  EXPECT_GT(changed, 100) << "the rain falls";

  // Half way up their sweep, the game held still: the same picture without the wipers shows
  // where they are, and they must show clearly over the windscreen above the dashboard.
  ASSERT_TRUE(rig.runUntil([&] {
    const float a = wipers->transform().child(0)->localEulerAngles().z;
    return a > 40.f && a < 60.f;
  }, 3.0));
  rig.engine.time().setTimeScale(0.f);
  const shell::Image swept = shoot(rig, "rain-wipers");
  rig.object("Wipers")->setActive(false);
  const shell::Image bare = shoot(rig, "rain-wipers-hidden");
  rig.object("Wipers")->setActive(true);
  rig.engine.time().setTimeScale(1.f);
  int blade = 0;
  for (int y = 0; y < 580; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const shell::Rgb a = swept.at(x, y), b = bare.at(x, y);
      blade += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 45;
    }
  }
  EXPECT_GT(blade, 4000) << "the blades stand out across the windscreen";
}

// With the wheel scheme the on-screen wheel turns as the bus steers.
TEST_F(Screens, SteeringWheelTurnsOnScreen) {
  GameRig rig({{"CurrentLevel", 1}, {"SelectedPlayer", 0}, {"Controller", 2}});
  rig.load(game::kGamePlayScene);
  ASSERT_TRUE(waitForControls(rig));
  rig.frames(2);
  const auto cabins = rig.scene().findObjectsOfType<game::CabinInput>();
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


// --- Holding to the edges: the controls a thumb looks for, found by their pixels ---------------

// Phones held sideways (16:9 and 20:9) and tablets (4:3), small and large.
const glm::ivec2 kWindowSizes[] = {{1280, 720}, {2400, 1080}, {1920, 1080}, {1024, 768}, {2732, 2048}};

bool near(const shell::Rgb& p, const eng::Color& c, int tolerance = 10) {
  auto q = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
  return std::abs(p.r - q(c.r)) <= tolerance && std::abs(p.g - q(c.g)) <= tolerance && std::abs(p.b - q(c.b)) <= tolerance;
}
bool white(const shell::Rgb& p) { return p.r > 235 && p.g > 235 && p.b > 235; }
bool dark(const shell::Rgb& p) { return p.r < 60 && p.g < 60 && p.b < 70; }

/// Walks from a window edge inwards along a row or a column and returns how many pixels lie
/// before the first run of `run` pixels that pass `is`, or -1.
template <class Is>
int gapTo(const shell::Image& image, glm::ivec2 from, glm::ivec2 step, Is is, int run = 4) {
  int count = 0;
  for (glm::ivec2 p = from; p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height; p += step) {
    count = is(image.at(p.x, p.y)) ? count + 1 : 0;
    if (count == run) return std::abs((p - from).x + (p - from).y) - (run - 1);
  }
  return -1;
}

/// Where the layout puts `name` in the window, window pixels (top-left origin).
eng::Rect windowRectOf(GameRig& rig, std::string_view name) {
  eng::SceneObject* o = rig.object(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? rig.engine.service<eng::UiScreen>().scale().toWindow(eng::rectOf(*o)) : eng::Rect{};
}

/// A measured gap from a window edge matches `reference` pixels of the design at this window's
/// scale, and it is small: the item holds to that edge rather than floating in.
void expectGap(int measured, float reference, float scale, int windowSide, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_GE(measured, 0) << "not found";
  EXPECT_NEAR(measured, reference * scale, 2.f + scale);
  EXPECT_LT(measured, windowSide / 12);
}

TEST_F(TripScreens, PedalsSteeringAndPauseHoldToTheirEdgesOnEveryScreen) {
  ASSERT_TRUE(waitForControls(rig));
  for (const glm::ivec2 size : kWindowSizes) {
    const std::string name = "driving-" + std::to_string(size.x) + "x" + std::to_string(size.y);
    SCOPED_TRACE(name);
    const shell::Image shot = shoot(rig, name, size);
    ASSERT_EQ(shot.width, size.x);
    ASSERT_EQ(shot.height, size.y);
    const float s = rig.engine.service<eng::UiScreen>().scale().scale;
    const int w = size.x, h = size.y;
    // Gas pedal: 24 reference px from the right and the bottom edge. Rows and columns through
    // its lower part miss the word on it.
    const eng::Rect gas = windowRectOf(rig, "Throttle");
    const int gasRow = static_cast<int>(gas.y + gas.height * 0.85f), gasColumn = static_cast<int>(gas.x + gas.width * 0.2f);
    auto isGas = [](const shell::Rgb& p) { return near(p, style::kGo); };
    expectGap(gapTo(shot, {w - 1, gasRow}, {-1, 0}, isGas), 24.f, s, w, "gas pedal to the right edge");
    expectGap(gapTo(shot, {gasColumn, h - 1}, {0, -1}, isGas), 24.f, s, h, "gas pedal to the bottom edge");
    // Brake: the same bottom edge, beside the gas pedal.
    const eng::Rect brake = windowRectOf(rig, "Brake");
    expectGap(gapTo(shot, {static_cast<int>(brake.x + brake.width * 0.2f), h - 1}, {0, -1},
                    [](const shell::Rgb& p) { return near(p, style::kDanger); }),
              24.f, s, h, "brake pedal to the bottom edge");
    // Steering buttons: 24 reference px from the left and the bottom edge.
    const eng::Rect left = windowRectOf(rig, "SteerLeft");
    auto isSteer = [](const shell::Rgb& p) { return near(p, style::kSecondary); };
    expectGap(gapTo(shot, {0, static_cast<int>(left.y + left.height * 0.85f)}, {1, 0}, isSteer), 24.f, s, w,
              "steering button to the left edge");
    expectGap(gapTo(shot, {static_cast<int>(left.x + left.width * 0.2f), h - 1}, {0, -1}, isSteer), 24.f, s, h,
              "steering button to the bottom edge");
    // Pause: a 64 px icon 20 px from the left and top edges; its white bars start 30% in from
    // the left and 25% down from the top of the icon.
    const eng::Rect pause = windowRectOf(rig, "Pause");
    expectGap(gapTo(shot, {0, static_cast<int>(pause.y + pause.height * 0.5f)}, {1, 0}, white), 20.f + 0.3f * 64.f, s, w,
              "pause bars to the left edge");
    expectGap(gapTo(shot, {static_cast<int>(pause.x + pause.width * 0.36f), 0}, {0, 1}, white), 20.f + 0.25f * 64.f, s, h,
              "pause bars to the top edge");
  }
}

TEST_F(Screens, TheCashBoxHoldsToTheTopRightCornerOnEveryScreen) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  rig.frames(5);
  for (const glm::ivec2 size : kWindowSizes) {
    const std::string name = "menu-" + std::to_string(size.x) + "x" + std::to_string(size.y);
    SCOPED_TRACE(name);
    const shell::Image shot = shoot(rig, name, size);
    ASSERT_EQ(shot.width, size.x);
    const float s = rig.engine.service<eng::UiScreen>().scale().scale;
    // The "+" beside the cash: 24 reference px from the right edge, 30 from the top.
    const eng::Rect more = windowRectOf(rig, "GetCash");
    auto isGo = [](const shell::Rgb& p) { return near(p, style::kGo); };
    expectGap(gapTo(shot, {size.x - 1, static_cast<int>(more.y + more.height * 0.15f)}, {-1, 0}, isGo), 24.f, s, size.x,
              "the + to the right edge");
    expectGap(gapTo(shot, {static_cast<int>(more.x + more.width * 0.15f), 0}, {0, 1}, isGo), 30.f, s, size.y,
              "the + to the top edge");
    // The cash box's dark band, 30 reference px below the top edge, over the sky.
    const eng::Rect wallet = windowRectOf(rig, "Wallet");
    expectGap(gapTo(shot, {static_cast<int>(wallet.x + wallet.width * 0.5f), 0}, {0, 1}, dark), 30.f, s, size.y,
              "the cash box to the top edge");
    EXPECT_NEAR(wallet.x + wallet.width, size.x - 96.f * s, 1.f) << "the cash box sits by the + at the right";
  }
}

}  // namespace
}  // namespace content::test
