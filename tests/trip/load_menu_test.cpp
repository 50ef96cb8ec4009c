/*
 * Steps the startup scene on simulated time and brackets its switch to the menu: after one frame
 * plus 2.95 s, about 2.97 s, the menu is not yet built, and by about 3.07 s it is.
 */
#include "trip/load_menu.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "scenes/scenes.h"

namespace {

TEST(LoadMenu, KeepsScreenAwakeAndRequestsTheMenuAtThreeSeconds) {
  eng::Engine engine;
  content::installServices(engine);
  bool menuBuilt = false;
  engine.registerScene("Startup", content::buildStartupScene);
  engine.registerScene("MainMenu", [&](eng::Scene&) { menuBuilt = true; });
  engine.loadScene("Startup");
  engine.tick(1.0 / 60);
  EXPECT_TRUE(engine.service<eng::Application>().keepScreenAwake());
  engine.runFor(2.95);
  EXPECT_FALSE(menuBuilt);
  EXPECT_EQ(engine.scene().name(), "Startup");
  engine.runFor(0.1);
  EXPECT_TRUE(menuBuilt);
  EXPECT_EQ(engine.scene().name(), "MainMenu");
}

}  // namespace
