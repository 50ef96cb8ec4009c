// Every screen of both scenes laid out on the window shapes players bring: 16:9 at two sizes, a
// 20:9 phone (with and without a notch), a 4:3 tablet at two sizes, and two phones held upright.
// On each, nothing may leave the screen, no control may sit under the notch or be too small for
// a thumb, and nothing may overlap that does not overlap on the 1280 x 720 design screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/menu_manager.h"
#include "frontend/rewarded_offer.h"
#include "platform/ui/text.h"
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
// Phones held upright (page sizes of two common phones; the layout depends on the shape), one
// with its notch at the top and the home bar below.
const Window kUpright[] = {{"412x915", {412, 915}}, {"390x844", {390, 844}},
                           {"1080x2400 notched", {1080, 2400, {0.f, 130.f, 0.f, 60.f}}}};

/// One screen: the objects to show, everything else of `all` hidden.
struct Shown {
  std::string name;
  std::vector<eng::SceneObject*> show;
};

void expectEveryScreenFits(GameRig& rig, const std::vector<eng::SceneObject*>& all, const std::vector<Shown>& screens,
                           bool upright = true) {
  auto& ui = rig.engine.service<eng::UiSystem>();
  auto& layout = rig.engine.service<eng::UiScreen>();
  for (const Shown& s : screens) {
    for (eng::SceneObject* o : all) o->setActive(false);
    for (eng::SceneObject* o : s.show) o->setActive(true);
    layout.apply({1280, 720});
    const auto design = eng::layoutItems(ui);
    ASSERT_FALSE(design.empty()) << s.name;
    std::vector<Window> windows(std::begin(kWindows), std::end(kWindows));
    if (upright) windows.insert(windows.end(), std::begin(kUpright), std::end(kUpright));
    for (const Window& w : windows) {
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
  eng::SceneObject* turn = rig.object("TurnPhonePanel");
  ASSERT_TRUE(wheel && buttons && caption && dialogue && horn && turn);
  // What the driving screen shows only at times: the way's line and turn, the parking hint, the
  // first trip's hint, the key help and the right-side view.
  std::vector<eng::SceneObject*> atTimes;
  for (const char* name : {"NextStopBar", "NextTurn", "ParkingHint", "FirstTripHint", "KeyHelp", "LookRight"}) {
    eng::SceneObject* o = rig.object(name);
    ASSERT_NE(o, nullptr) << name;
    atTimes.push_back(o);
  }
  std::vector<eng::SceneObject*> all = {f->MainCanvus.get(), f->PausePanel.get(),       f->midStopPanel.get(),
                                        f->levelCompletePanel.get(), f->levelFailedPanel.get(), f->loadingPanel.get(),
                                        f->routeSelectionPanael.get(), wheel, buttons, caption, dialogue, horn, turn};
  all.insert(all.end(), atTimes.begin(), atTimes.end());
  const auto shownWhileDriving = [&](std::vector<eng::SceneObject*> more) {
    more.push_back(f->MainCanvus.get());
    more.insert(more.end(), atTimes.begin(), atTimes.end());
    return more;
  };
  // The wheel takes the horn's place (the steering scheme hides the horn). Upright, these wait
  // behind the turn-your-phone panel.
  const std::vector<Shown> driving = {{"driving with steering buttons", shownWhileDriving({buttons, horn})},
                                      {"driving with the wheel", shownWhileDriving({wheel})},
                                      {"driving with a message", shownWhileDriving({buttons, horn, dialogue})},
                                      {"driver intro", {caption}}};
  expectEveryScreenFits(rig, all, driving, false);
  std::vector<Shown> panels = {{"turn your phone", {turn}}};
  for (eng::SceneObject* o : {f->PausePanel.get(), f->midStopPanel.get(), f->levelCompletePanel.get(),
                              f->levelFailedPanel.get(), f->loadingPanel.get(), f->routeSelectionPanael.get()}) {
    panels.push_back({o->name(), {o}});
  }
  expectEveryScreenFits(rig, all, panels);
}

/// The objects of `screen` (shown alone) that `message` covers, at each window: a message about
/// a card or a row must leave it in sight, and every button tappable.
void expectMessageClearOfControls(GameRig& rig, eng::SceneObject& screen, eng::SceneObject& message) {
  auto& ui = rig.engine.service<eng::UiSystem>();
  auto& layout = rig.engine.service<eng::UiScreen>();
  message.setActive(true);
  // A label is laid out once it has words: the longest the offer says.
  if (auto* words = message.getComponent<eng::Text>(); words && words->text().empty()) words->setText(game::RewardedOffer::kNotReady);
  for (const Window& w : kWindows) {
    SCOPED_TRACE(message.name() + " at " + w.name);
    layout.apply(w.screen);
    const auto items = eng::layoutItems(ui);
    const auto mine = std::find_if(items.begin(), items.end(), [&](const eng::LayoutItem& i) { return i.object == &message; });
    ASSERT_NE(mine, items.end());
    for (const eng::LayoutItem& i : items) {
      if (!i.control || !i.object->activeInHierarchy()) continue;
      const eng::Rect& a = mine->rect;
      const eng::Rect& b = i.rect;
      const bool overlaps = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
      EXPECT_FALSE(overlaps) << "covers " << i.object->name() << " " << a.x << "," << a.y << " " << a.width << "x" << a.height << " vs " << b.x << "," << b.y << " " << b.width << "x" << b.height;
    }
  }
  message.setActive(false);
  layout.apply({1280, 720});
  (void)screen;
}

TEST(ScreenFit, MessagesStandClearOfTheCardsRowsAndButtonsTheyAreAbout) {
  {
    GameRig rig;
    rig.load(game::kMainMenuScene);
    auto* mm = rig.scene().findObjectsOfType<game::MenuManager>().front();
    const std::vector<eng::SceneObject*> all = {mm->MenuPanel.get(), mm->StorePanel.get(), mm->LevelSelectionPanel.get(),
                                                mm->WatchVideo.get()};
    const struct {
      eng::SceneObject* screen;
      const char* message;
    } cases[] = {{mm->LevelSelectionPanel.get(), "CityMessage"},
                 {mm->StorePanel.get(), "StoreMessage"},
                 {mm->StorePanel.get(), "FreeCashStatus"},
                 {mm->WatchVideo.get(), "OfferStatus"}};
    for (const auto& c : cases) {
      for (eng::SceneObject* o : all) o->setActive(o == c.screen);
      eng::SceneObject* message = rig.object(c.message);
      ASSERT_NE(message, nullptr) << c.message;
      expectMessageClearOfControls(rig, *c.screen, *message);
    }
  }
  GameRig rig({{"CurrentLevel", 1}});
  rig.load(game::kGamePlayScene);
  auto* f = rig.scene().findObjectsOfType<game::GameManager>().front();
  f->MainCanvus->setActive(false);
  f->routeSelectionPanael->setActive(true);
  eng::SceneObject* message = rig.object("RouteMessage");
  ASSERT_NE(message, nullptr);
  expectMessageClearOfControls(rig, *f->routeSelectionPanael, *message);
}

}  // namespace
}  // namespace content::test
