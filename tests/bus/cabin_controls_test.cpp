#include <gtest/gtest.h>

#include <optional>

#include "bus/mobile_control.h"
#include "platform/scene/engine.h"
#include "state/save_keys.h"

namespace {

// HUD with a horn button and the scheme switch; `stored` is written before the scene starts
// (nullopt: fresh installation).
struct MobileFixture {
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
  f.control->ChangeController(2);
  f.control->ChangeController(0);
  EXPECT_EQ(f.engine.store().read(game::keys::Controller), 0);
  EXPECT_TRUE(f.horn->activeSelf());
}

TEST(MobileControl, OutOfRangeSchemeChangesNothing) {
  for (std::int32_t bad : {3, -1}) {
    MobileFixture f(2);
    f.control->ChangeController(bad);
    EXPECT_EQ(f.engine.store().read(game::keys::Controller), 2);
    EXPECT_FALSE(f.horn->activeSelf());
  }
}

}  // namespace
