/*
 * Checks the control scheme's effect on the horn button, the gear lever and the comfort bar. The
 * horn tests use a small scene of their own, while the lever and the bar run inside the full bus
 * scene because they depend on its vehicle and player. Those two are handed neither: the tests
 * wire only the pictures, run frames, and then check that the component found its partner.
 */
#include <gtest/gtest.h>

#include <optional>

#include "bus/comfort_bar.h"
#include "bus/gear_selector.h"
#include "bus/mobile_control.h"
#include "bus_scene.h"
#include "platform/ui/image.h"
#include "platform/vehicle/dashboard.h"
#include "platform/scene/engine.h"
#include "state/save_keys.h"

namespace {

// HUD with a horn button and the scheme switch; `stored` is written before the scene starts
// (nullopt: fresh installation).
struct MobileFixture {
  // The scene builder captures this constructor's parameters by reference, so the scene must be
  // loaded before the constructor returns. The one frame run here lets the control act on the
  // stored scheme before a test looks at the horn.
  explicit MobileFixture(std::optional<std::int32_t> stored, bool hornShownInScene = true) {
    if (stored) engine.store().write(game::keys::Controller, *stored);
    engine.registerScene("T", [&](eng::Scene& s) {
      auto& horn = s.createObject("horn");
      horn.setActive(hornShownInScene);
      auto& hud = s.createObject("hud");
      control = &hud.addComponent<game::MobileControl>();
      control->hornButton = horn.handle();
      this->horn = horn.handle();
    });
    engine.loadScene("T");
    engine.run(1);
  }
  eng::Engine engine;
  game::MobileControl* control = nullptr;
  eng::Handle<eng::SceneObject> horn;
};

TEST(MobileControl, StoredSchemeDecidesTheHornAtStart) {
  struct Case {
    std::optional<std::int32_t> stored;
    bool hornInScene;
    bool hornShown;
  };
  // For schemes 0 to 2 the horn starts in the opposite state to the expected one, so a row passes
  // only if the control really set it. The unknown values 7 and -1 start hidden and shown, which
  // catches a wrong change in either direction.
  const Case cases[] = {
      {std::nullopt, false, true},  // fresh installation: buttons, horn shown
      {0, false, true},
      {1, false, true},
      {2, true, false},
      {7, false, false},  // unknown value: left as the scene has it
      {-1, true, true},
  };
  for (const auto& c : cases) {
    MobileFixture f(c.stored, c.hornInScene);
    EXPECT_EQ(f.horn->activeSelf(), c.hornShown) << "stored " << c.stored.value_or(-99);
  }
}

TEST(MobileControl, ChangeControllerStoresTheSchemeAndHidesTheHornForTheWheel) {
  MobileFixture f(std::nullopt);
  f.control->ChangeController(2);
  EXPECT_EQ(f.engine.store().read(game::keys::Controller), 2);
  EXPECT_FALSE(f.horn->activeSelf());
  f.control->ChangeController(1);
  EXPECT_EQ(f.engine.store().read(game::keys::Controller), 1);
  EXPECT_TRUE(f.horn->activeSelf());
  // Hides the horn again, so that scheme 0 has to bring it back itself.
  f.control->ChangeController(2);
  f.control->ChangeController(0);
  EXPECT_EQ(f.engine.store().read(game::keys::Controller), 0);
  EXPECT_TRUE(f.horn->activeSelf());
}

TEST(MobileControl, OutOfRangeSchemeChangesNothing) {
  // These are the nearest values outside the accepted 0 to 2. Starting from scheme 2 keeps the
  // horn hidden, so a bad value treated as a button scheme would show up.
  for (std::int32_t bad : {3, -1}) {
    MobileFixture f(2);
    f.control->ChangeController(bad);
    EXPECT_EQ(f.engine.store().read(game::keys::Controller), 2);
    EXPECT_FALSE(f.horn->activeSelf());
  }
}

}  // namespace

namespace {

using bus_test::BusScene;

TEST(GearSelector, EachPressFlipsTheAskedDirectionAndThePictureFollowsTheController) {
  BusScene s;
  eng::Scene& scene = s.engine.scene();
  eng::SceneObject& up = scene.createObject("gearUp");
  eng::SceneObject& down = scene.createObject("gearDown");
  auto& lever = scene.createObject("lever").addComponent<game::GearSelector>();
  lever.GearUpwards = up.handle();
  lever.GearDownwards = down.handle();
  s.frames(2);
  ASSERT_EQ(lever.vehicle.get(), s.vehicle);
  EXPECT_TRUE(up.activeSelf());
  EXPECT_FALSE(down.activeSelf());

  lever.GearChange();
  // The asked direction flips at once, but the gear itself follows only after the change has run
  // its course, hence the two seconds before -1 is expected.
  EXPECT_EQ(lever.gearDirectin, 1);
  EXPECT_EQ(s.vehicle->gearMode(), eng::GearMode::SemiAutomatic);
  // During the change the controller still drives forward, and the picture says so.
  s.frames(1);
  EXPECT_TRUE(up.activeSelf());
  s.runFor(2.0);
  EXPECT_EQ(s.vehicle->gear(), -1);
  EXPECT_FALSE(up.activeSelf());
  EXPECT_TRUE(down.activeSelf());

  lever.GearChange();
  EXPECT_EQ(lever.gearDirectin, 0);
  s.runFor(2.0);
  EXPECT_EQ(s.vehicle->gear(), 0);
  EXPECT_TRUE(up.activeSelf());
  EXPECT_FALSE(down.activeSelf());
  EXPECT_EQ(s.vehicle->gearMode(), eng::GearMode::SemiAutomatic);
}

TEST(ComfortBar, FillIsComfortOverAHundredHeldWithinZeroAndOne) {
  struct Case {
    float comfort, fill;
  };
  // 65 gives 65 / 100 = 0.65, while 150 would give 1.5 and is held at 1, and -30 is held at 0.
  // Comfort can really fall below zero, as hits are not clamped.
  for (const Case c : {Case{100.f, 1.f}, Case{65.f, 0.65f}, Case{150.f, 1.f}, Case{0.f, 0.f}, Case{-30.f, 0.f}}) {
    EXPECT_FLOAT_EQ(game::ComfortBar::Fill(c.comfort), c.fill) << c.comfort;
  }

  BusScene s;
  eng::SceneObject& dashboard = s.engine.scene().createObject("dashboard");
  auto& kit = dashboard.addComponent<eng::Dashboard>();
  auto& image = dashboard.addComponent<eng::Image>();
  auto& bar = dashboard.addComponent<game::ComfortBar>();
  bar.passengerMode = &image;
  s.frames(1);
  s.pc->pessengerComfort = 65.f;
  s.frames(1);
  EXPECT_EQ(bar.player.get(), s.pc);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.65f);
  EXPECT_FLOAT_EQ(kit.comfortFill(), 0.65f);
}

}  // namespace
