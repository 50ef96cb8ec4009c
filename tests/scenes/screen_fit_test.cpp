// Every screen of both scenes laid out on the window shapes players bring: 16:9 at two sizes, a
// 20:9 phone (with and without a notch), a 4:3 tablet at two sizes. On each, nothing may leave
// the screen, no control may sit under the notch or be too small for a thumb, and nothing may
// overlap that does not overlap on the 1280 x 720 design screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/menu_manager.h"
#include "game_rig.h"
#include "platform/ui/fit_check.h"
#include "platform/ui/ui_screen.h"
#include "trip/game_manager.h"
#include "trip/load_menu.h"

namespace content::test {
namespace {

struct Window {
  const char* name;
  eng::Screen screen;
};

// A 20:9 phone held sideways with its notch on the left, rounded corners, and the home bar.
const Window kWindows[] = {{"1280x720", {1280, 720}},   {"2400x1080", {2400, 1080}}, {"1920x1080", {1920, 1080}},
                           {"1024x768", {1024, 768}},   {"2732x2048", {2732, 2048}},
                           {"2400x1080 notched", {2400, 1080, {130.f, 0.f, 60.f, 50.f}}}};

/// One screen: the objects to show, everything else of `all` hidden.
struct Shown {
  std::string name;
  std::vector<eng::SceneObject*> show;
};

void expectEveryScreenFits(GameRig& rig, const std::vector<eng::SceneObject*>& all, const std::vector<Shown>& screens) {
  auto& ui = rig.engine.service<eng::UiSystem>();
  auto& layout = rig.engine.service<eng::UiScreen>();
  for (const Shown& s : screens) {
    for (eng::SceneObject* o : all) o->setActive(false);
    for (eng::SceneObject* o : s.show) o->setActive(true);
    layout.apply({1280, 720});
    const auto design = eng::layoutItems(ui);
    ASSERT_FALSE(design.empty()) << s.name;
    for (const Window& w : kWindows) {
      SCOPED_TRACE(s.name + " at " + w.name);
      layout.apply(w.screen);
      for (const std::string& fault : eng::fitFaults(eng::layoutItems(ui), layout.canvasRect(), layout.safeRect(), design)) {
        ADD_FAILURE() << fault;
      }
    }
  }
  layout.apply({1280, 720});
}

TEST(ScreenFit, TheTitleCardFitsEveryWindow) {
  GameRig rig;
  rig.load(kStartupScene);
  eng::SceneObject* card = rig.object("SplashCanvas");
  ASSERT_NE(card, nullptr);
  expectEveryScreenFits(rig, {card}, {{"title card", {card}}});
}

TEST(ScreenFit, EveryMenuScreenFitsEveryWindow) {
  GameRig rig;
  rig.load(game::kMainMenuScene);
  auto* mm = rig.scene().findObjectsOfType<game::MenuManager>().front();
  const std::vector<eng::SceneObject*> all = {mm->MenuPanel.get(),  mm->StorePanel.get(), mm->LevelSelectionPanel.get(),
                                              mm->SettingPanel.get(), mm->QuitPanel.get(), mm->WatchVideo.get(),
                                              mm->LoadingPanel.get()};
  std::vector<Shown> screens;
  for (eng::SceneObject* o : all) screens.push_back({o->name(), {o}});
  expectEveryScreenFits(rig, all, screens);
}

TEST(ScreenFit, TheDrivingScreenAndEveryTripPanelFitEveryWindow) {
  GameRig rig({{"CurrentLevel", 1}});
  rig.load(game::kGamePlayScene);
  auto* f = rig.scene().findObjectsOfType<game::GameManager>().front();
  eng::SceneObject* wheel = rig.object("SteeringWheel");
  eng::SceneObject* buttons = rig.object("SteerButtons");
  eng::SceneObject* caption = rig.object("IntroCaption");
  eng::SceneObject* dialogue = rig.object("BusDialogue");
  eng::SceneObject* horn = rig.object("Horn");
  ASSERT_TRUE(wheel && buttons && caption && dialogue && horn);
  const std::vector<eng::SceneObject*> all = {f->MainCanvus.get(), f->PausePanel.get(),       f->midStopPanel.get(),
                                              f->levelCompletePanel.get(), f->levelFailedPanel.get(), f->loadingPanel.get(),
                                              f->routeSelectionPanael.get(), wheel, buttons, caption, dialogue, horn};
  // The wheel takes the horn's place (the steering scheme hides the horn).
  std::vector<Shown> screens = {{"driving with steering buttons", {f->MainCanvus.get(), buttons, horn}},
                                {"driving with the wheel", {f->MainCanvus.get(), wheel}},
                                {"driving with a message", {f->MainCanvus.get(), buttons, horn, dialogue}},
                                {"driver intro", {caption}}};
  for (eng::SceneObject* o : {f->PausePanel.get(), f->midStopPanel.get(), f->levelCompletePanel.get(),
                              f->levelFailedPanel.get(), f->loadingPanel.get(), f->routeSelectionPanael.get()}) {
    screens.push_back({o->name(), {o}});
  }
  expectEveryScreenFits(rig, all, screens);
}

}  // namespace
}  // namespace content::test
