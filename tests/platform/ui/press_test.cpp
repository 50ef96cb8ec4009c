/*
 * Taps a small menu in a running engine and checks which button answers. The fixture builds two
 * overlapping panels; taps by position, presses by name and raw pointer events then go to one
 * UiSystem, and the tests compare the PressResult with counters raised by the button callbacks.
 * Pointer state lasts between calls, so the order of down, move and up matters. The last test
 * needs no buttons: it checks the search for the first text in a tree of objects.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/ui_system.h"

namespace {

using eng::PressResult;
using eng::RectLayout;

// A component whose operations buttons call by name.
class MenuStub : public eng::ComponentOf<MenuStub> {
 public:
  int plays = 0;
  void OnclickPlay() { ++plays; }
  // Built on the first call and shared by every MenuStub. The table holds member functions, not
  // objects, so one name can run on whichever instance a listener points to.
  const eng::CallTable& callTable() const override {
    static const auto table = eng::makeCallTable<MenuStub>({{"OnclickPlay", &MenuStub::OnclickPlay}});
    return table;
  }
};

// Menu panel with Play and Quit; a quit panel drawn over it (hidden at first) with Yes in the
// middle of the screen, exactly over Play.
class Press : public ::testing::Test {
 protected:
  // QuitPanel has to be created after MenuPanel so that it is drawn on top and Yes covers Play.
  void SetUp() override {
    eng::installUiServices(engine);
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
    eng::SceneObject& canvas = eng::ui::canvas(engine.scene(), "Canvas");
    menu = &eng::ui::panel(canvas, "MenuPanel").object();
    play = &eng::ui::button(*menu, "Play", RectLayout::box({0.5f, 0.5f}, {0, 0}, {200, 80}), "Play",
                            [this] { ++playTaps; });
    // With the middle of the screen at (640, 360), the offset of -150 puts Quit's centre at (640,
    // 210), where the tests tap it.
    quit = &eng::ui::button(*menu, "Quit", RectLayout::box({0.5f, 0.5f}, {0, -150}, {200, 80}), "Quit",
                            [this] { ++quitTaps; });
    quitPanel = &eng::ui::panel(canvas, "QuitPanel").object();
    // At 120 by 60, Yes lies wholly within Play's 200 by 80, so a tap in the middle falls in both
    // rectangles and the drawing order decides.
    yes = &eng::ui::button(*quitPanel, "Yes", RectLayout::box({0.5f, 0.5f}, {0, 0}, {120, 60}), "Yes",
                           [this] { ++yesTaps; });
    quitPanel->setActive(false);
  }
  eng::UiSystem& ui() { return engine.service<eng::UiSystem>(); }

  eng::Engine engine;
  // These point into the scene that engine owns, so they are valid only while that scene stays
  // loaded.
  eng::SceneObject* menu = nullptr;
  eng::SceneObject* quitPanel = nullptr;
  eng::Button* play = nullptr;
  eng::Button* quit = nullptr;
  eng::Button* yes = nullptr;
  int playTaps = 0, quitTaps = 0, yesTaps = 0;
};

TEST_F(Press, TapsReachOnlyTheTopmostActiveButton) {
  const glm::vec2 centre(640, 360);
  EXPECT_EQ(ui().tap(centre), PressResult::Pressed);  // the quit panel is hidden: Play
  EXPECT_EQ(playTaps, 1);

  quitPanel->setActive(true);
  EXPECT_EQ(ui().tap(centre), PressResult::Pressed);
  EXPECT_EQ(yesTaps, 1);
  EXPECT_EQ(playTaps, 1);
  // The quit panel's background covers Quit too.
  EXPECT_EQ(ui().tap({640, 210}), PressResult::Blocked);
  EXPECT_EQ(quitTaps, 0);

  // With both panels inactive nothing lies under the point, which gives NotFound rather than the
  // Blocked of a covering background.
  quitPanel->setActive(false);
  menu->setActive(false);
  EXPECT_EQ(ui().tap(centre), PressResult::NotFound);
  EXPECT_EQ(playTaps, 1);
}

TEST_F(Press, PressByNameTakesTheTapPath) {
  EXPECT_EQ(ui().pressButton("Play"), PressResult::Pressed);
  EXPECT_EQ(ui().pressButton("MenuPanel/Quit"), PressResult::Pressed);
  EXPECT_EQ(playTaps, 1);
  EXPECT_EQ(quitTaps, 1);

  // Yes exists but sits in an inactive panel, hence Hidden. QuitPanel/Play is NotFound because a
  // path must match the parent too, and Play lies under MenuPanel.
  EXPECT_EQ(ui().pressButton("Yes"), PressResult::Hidden);
  EXPECT_EQ(ui().pressButton("Nothing"), PressResult::NotFound);
  EXPECT_EQ(ui().pressButton("QuitPanel/Play"), PressResult::NotFound);

  quitPanel->setActive(true);  // covers Play and Quit: a person could not tap them now
  EXPECT_EQ(ui().pressButton("Play"), PressResult::Blocked);
  EXPECT_EQ(ui().pressButton("Quit"), PressResult::Blocked);
  EXPECT_EQ(playTaps + quitTaps + yesTaps, 2);

  // A button that is not interactable still catches the tap instead of passing it on to Play
  // below.
  yes->setInteractable(false);
  EXPECT_EQ(ui().pressButton("Yes"), PressResult::NotInteractable);
  EXPECT_EQ(ui().tap({640, 360}), PressResult::NotInteractable);
  EXPECT_EQ(yesTaps, 0);
  EXPECT_EQ(yes->clickCount(), 0);
}

TEST_F(Press, SameNamedButtonsPressTheOneThatCanBeReached) {
  eng::SceneObject& row = eng::ui::group(*menu, "Row", RectLayout::fromRect({0, 0, 300, 100}));
  int rowTaps = 0;
  eng::ui::button(row, "Play", RectLayout::stretch(), {}, [&] { ++rowTaps; });
  // The first Play is now inactive, so a search that stopped at the first match would answer
  // Hidden and miss the one in Row.
  play->object().setActive(false);
  EXPECT_EQ(ui().pressButton("Play"), PressResult::Pressed);
  EXPECT_EQ(rowTaps, 1);
  EXPECT_EQ(playTaps, 0);
}

TEST_F(Press, LabelsAndChildrenPassTapsToTheirButton) {
  eng::Text* label = eng::firstTextInChildren(play->object());
  ASSERT_NE(label, nullptr);
  label->setRaycastTarget(true);  // even a label that catches taps hands them to its button
  EXPECT_EQ(ui().buttonAt({640, 360}), play);
  EXPECT_EQ(ui().tap({640, 360}), PressResult::Pressed);
  EXPECT_EQ(playTaps, 1);
}

TEST_F(Press, ReleasingOffTheButtonCancelsAndThePressedLookFollowsThePointer) {
  ui().pointerDown({640, 360});
  EXPECT_TRUE(play->isPressed());
  EXPECT_EQ(&play->currentLook(), &play->pressedLook());
  // Leaving the button clears its pressed state but not the pointer's hold on it, so moving back
  // to (650, 370) presses it again without a new pointerDown.
  ui().pointerMove({10, 10});
  EXPECT_FALSE(play->isPressed());
  ui().pointerMove({650, 370});
  EXPECT_TRUE(play->isPressed());
  ui().pointerMove({10, 10});
  EXPECT_EQ(ui().pointerUp({10, 10}), PressResult::Blocked);
  EXPECT_EQ(playTaps, 0);
  EXPECT_FALSE(play->isPressed());

  // Two fingers: one holds Quit while the other taps Play.
  ui().pointerDown({640, 210}, 1);
  EXPECT_EQ(ui().tap({640, 360}, 2), PressResult::Pressed);
  EXPECT_TRUE(quit->isPressed());
  EXPECT_EQ(ui().pointerUp({640, 210}, 1), PressResult::Pressed);
  EXPECT_EQ(playTaps, 1);
  EXPECT_EQ(quitTaps, 1);
}

TEST_F(Press, AGrabbedButtonFollowsItsOwnFingerUntilItLifts) {
  EXPECT_FALSE(ui().grabPoint(*play).has_value());
  ui().pointerDown({640, 210}, 1);  // another finger holds Quit
  ui().pointerDown({640, 360}, 2);
  ui().pointerMove({700, 20}, 2);  // slid off: released, but still its finger's
  ui().pointerMove({600, 215}, 1);
  EXPECT_FALSE(play->isPressed());
  ASSERT_TRUE(ui().grabPoint(*play).has_value());
  // The grab point is the finger's last position, even outside the button's rectangle.
  EXPECT_EQ(*ui().grabPoint(*play), glm::vec2(700, 20));
  EXPECT_EQ(*ui().grabPoint(*quit), glm::vec2(600, 215));
  ui().pointerUp({700, 20}, 2);
  EXPECT_FALSE(ui().grabPoint(*play).has_value());
  EXPECT_TRUE(ui().grabPoint(*quit).has_value());
  EXPECT_EQ(playTaps, 0);
}

TEST_F(Press, OperationsByNameRunOnTheirComponentAndSurviveCopies) {
  MenuStub& stub = menu->addComponent<MenuStub>();
  play->removeAllListeners();
  play->addListener(eng::Handle<eng::Component>(&stub), "OnclickPlay");
  play->addListener(eng::Handle<eng::Component>(&stub), "OnclickMissing");
  // The capture starts after both listeners were added, so the message about the missing name has
  // to come from the press. That name must not stop the other listener.
  eng::LogCapture log(engine.log());
  EXPECT_EQ(ui().pressButton("Play"), PressResult::Pressed);
  EXPECT_EQ(stub.plays, 1);
  EXPECT_TRUE(log.contains("OnclickMissing"));

  // A copied menu's button calls the copy's component, not the original's.
  menu->setActive(false);
  eng::SceneObject& copy = engine.scene().instantiate(*menu);
  copy.setActive(true);
  // Zeroed so that the count of 1 below does not depend on what instantiate does with plays.
  copy.getComponent<MenuStub>()->plays = 0;
  EXPECT_EQ(ui().pressButton("Play"), PressResult::Pressed);
  EXPECT_EQ(stub.plays, 1);
  EXPECT_EQ(copy.getComponent<MenuStub>()->plays, 1);
}

TEST(FirstText, DepthFirstSkippingHiddenChildren) {
  eng::Engine engine;
  engine.registerScene("T", [](eng::Scene&) {});
  engine.loadScene("T");
  eng::SceneObject& panel = engine.scene().createObject("Dialogue");
  eng::SceneObject& hidden = engine.scene().createObject("Hidden", &panel);
  hidden.addComponent<eng::Text>("hidden");
  hidden.setActive(false);
  eng::SceneObject& row = engine.scene().createObject("Row", &panel);
  // Deep lies a level further down than Second, but its branch comes first: depth-first order
  // finds "deep" where a level-by-level search would find "second".
  engine.scene().createObject("Deep", &row).addComponent<eng::Text>("deep");
  engine.scene().createObject("Second", &panel).addComponent<eng::Text>("second");
  panel.setActive(false);  // the panel itself may be hidden while its label is filled

  ASSERT_NE(eng::firstTextInChildren(panel), nullptr);
  EXPECT_EQ(eng::firstTextInChildren(panel)->text(), "deep");
  EXPECT_EQ(eng::firstTextInChildren(panel, true)->text(), "hidden");
  eng::Text& own = panel.addComponent<eng::Text>("own");
  EXPECT_EQ(eng::firstTextInChildren(panel), &own);
  EXPECT_EQ(eng::firstTextInChildren(engine.scene().createObject("Empty")), nullptr);
}

}  // namespace
