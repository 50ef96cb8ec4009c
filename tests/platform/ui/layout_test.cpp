#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/fit_check.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_scale.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/upright_layout.h"

namespace {

using eng::Rect;
using eng::RectLayout;
using eng::RectTransform;

void expectRect(const Rect& got, const Rect& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.width, want.width);
  EXPECT_FLOAT_EQ(got.height, want.height);
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
  }
  eng::Scene& scene() { return engine.scene(); }
  eng::Engine engine;
};

TEST_F(Layout, AnchoredRectanglesInReferencePixels) {
  eng::SceneObject& root = eng::ui::canvas(scene(), "Canvas");
  expectRect(eng::rectOf(root), {0, 0, 1280, 720});

  // Top-right corner box, 10 px in from both edges.
  auto& corner = eng::ui::group(root, "Corner", RectLayout::box({1, 1}, {-10, -10}, {200, 100}));
  expectRect(corner.getComponent<RectTransform>()->rect(), {1070, 610, 200, 100});

  auto& frame = eng::ui::group(root, "Frame", RectLayout::fromRect({100, 100, 400, 200}));
  auto& inner = eng::ui::group(frame, "Inner", RectLayout::stretch(10));
  const RectTransform& rt = *inner.getComponent<RectTransform>();
  expectRect(rt.rect(), {110, 110, 380, 180});
  const auto c = rt.worldCorners();
  EXPECT_EQ(c[0], glm::vec3(110, 110, 0));  // bottom-left
  EXPECT_EQ(c[1], glm::vec3(110, 290, 0));  // top-left
  EXPECT_EQ(c[2], glm::vec3(490, 290, 0));  // top-right
  EXPECT_EQ(c[3], glm::vec3(490, 110, 0));  // bottom-right

  // An object without a layout takes its parent's rectangle.
  eng::SceneObject& plain = scene().createObject("Plain", &inner);
  expectRect(eng::rectOf(plain), {110, 110, 380, 180});
}

TEST_F(Layout, ResizingAParentKeepsChildrenOnTheirAnchors) {
  eng::SceneObject& root = eng::ui::canvas(scene(), "Canvas");
  auto& frame = eng::ui::group(root, "Frame", RectLayout::fromRect({100, 100, 400, 200}));
  auto& badge = eng::ui::group(frame, "Badge", RectLayout::box({1, 1}, {-5, -5}, {20, 20}));
  auto& fill = eng::ui::group(frame, "Fill", RectLayout::stretch());

  frame.getComponent<RectTransform>()->setSizeDelta({600, 300});

  expectRect(eng::rectOf(frame), {100, 100, 600, 300});
  expectRect(eng::rectOf(badge), {675, 375, 20, 20});
  expectRect(eng::rectOf(fill), {100, 100, 600, 300});
  EXPECT_EQ(badge.getComponent<RectTransform>()->anchoredPosition(), glm::vec2(-5, -5));
}

TEST_F(Layout, TheTransformCarriesThePivotAndReparentingKeepsTheScreenPlace) {
  eng::SceneObject& root = eng::ui::canvas(scene(), "Canvas");
  auto& left = eng::ui::group(root, "Left", RectLayout::fromRect({0, 0, 200, 200}));
  auto& right = eng::ui::group(root, "Right", RectLayout::fromRect({600, 300, 200, 200}));
  auto& icon = eng::ui::group(left, "Icon", RectLayout::box({0.5f, 0.5f}, {0, 0}, {10, 10}));
  RectTransform& rt = *icon.getComponent<RectTransform>();
  EXPECT_EQ(icon.transform().position(), glm::vec3(100, 100, 0));

  rt.setParent(&right, true);
  expectRect(rt.rect(), {95, 95, 10, 10});
  EXPECT_EQ(rt.anchoredPosition(), glm::vec2(-600, -300));

  rt.setParent(&left, false);  // keeps its anchored place inside the new parent
  expectRect(rt.rect(), {-505, -205, 10, 10});

  icon.transform().setPosition({640, 360, 0});
  expectRect(rt.rect(), {635, 355, 10, 10});
}

TEST(UiScaleTest, MatchesWidthOrHeightByWeightAndFillsTheWindow) {
  const struct {
    int w, h;
    float match;
    float scale;
    glm::vec2 canvas;
  } cases[] = {
      {1280, 720, 0.5f, 1.f, {1280, 720}},        {1920, 1080, 0.5f, 1.5f, {1280, 720}},
      {2560, 720, 1.f, 1.f, {2560, 720}},         {2560, 720, 0.f, 2.f, {1280, 360}},
      {1024, 768, 0.f, 0.8f, {1280, 960}},        {1024, 768, 1.f, 1.0666667f, {960, 720}},
      // Halfway: a 20:9 phone and a 4:3 tablet each get some of both.
      {2400, 1080, 0.5f, 1.6770510f, {1431.084f, 643.988f}}, {1024, 768, 0.5f, 0.9237604f, {1108.513f, 831.384f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    const auto s = eng::UiScale::forWindow(c.w, c.h, c.match);
    EXPECT_NEAR(s.scale, c.scale, 1e-4f);
    EXPECT_NEAR(s.canvasSize.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(s.canvasSize.y, c.canvas.y, 0.01f);
    const glm::vec2 p(300, 200);
    const glm::vec2 back = s.toReference(s.toWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    // The canvas covers the window exactly: its top-right corner is the window's top-right.
    const glm::vec2 corner = s.toWindow(s.canvasSize);
    EXPECT_NEAR(corner.x, static_cast<float>(c.w), 0.01f);
    EXPECT_NEAR(corner.y, 0.f, 0.01f);
  }
  // Window rectangles are top-left based: the reference top strip is at window y 0.
  expectRect(eng::UiScale::forWindow(1920, 1080).toWindow(Rect{0, 620, 100, 100}), {0, 0, 150, 150});
}

// A screen of a corner badge, a top bar, a centred card with a child and a full backdrop, laid
// out on whatever screen the engine's UiScreen is given.
class ScreenLayout : public Layout {
 protected:
  void SetUp() override {
    Layout::SetUp();
    eng::installUiServices(engine);
    build();
  }
  void build() {
    root = &eng::ui::canvas(scene(), "Canvas");
    backdrop = &eng::ui::group(*root, "Backdrop", RectLayout::stretch());
    badge = &eng::ui::group(*root, "Badge", RectLayout::box(eng::anchor::kBottomRight, {-24, 24}, {120, 200}));
    bar = &eng::ui::group(*root, "Bar", RectLayout::band(1.f, 96.f));
    back = &eng::ui::group(*bar, "Back", RectLayout::box(eng::anchor::kLeft, {20, 0}, {150, 64}));
    card = &eng::ui::group(*root, "Card", RectLayout::box(eng::anchor::kCentre, {0, 0}, {600, 400}));
    close = &eng::ui::group(*card, "Close", RectLayout::box(eng::anchor::kTopRight, {-12, -12}, {52, 52}));
  }
  eng::UiScreen& ui() { return engine.service<eng::UiScreen>(); }
  static Rect r(const eng::SceneObject* o) { return eng::rectOf(*o); }

  eng::SceneObject *root = nullptr, *backdrop = nullptr, *badge = nullptr, *bar = nullptr, *back = nullptr,
                   *card = nullptr, *close = nullptr;
};

TEST_F(ScreenLayout, CornerItemsKeepTheirDistanceAndStretchedItemsStretchOnEveryScreen) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {2400, 1080}, {1920, 1080}, {1024, 768}, {2732, 2048}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    ui().apply({w, h});
    const glm::vec2 canvas = ui().scale().canvasSize;
    expectRect(r(root), {0, 0, canvas.x, canvas.y});
    expectRect(r(backdrop), {0, 0, canvas.x, canvas.y});
    expectRect(r(badge), {canvas.x - 24 - 120, 24, 120, 200});
    expectRect(r(bar), {0, canvas.y - 96, canvas.x, 96});
    expectRect(r(back), {20, canvas.y - 96 + 16, 150, 64});
    expectRect(r(card), {canvas.x / 2 - 300, canvas.y / 2 - 200, 600, 400});
    expectRect(r(close), {canvas.x / 2 + 300 - 64, canvas.y / 2 + 200 - 64, 52, 52});
  }
}

TEST_F(ScreenLayout, AResizeLaysOutAtOnceAsIfBuiltAtTheNewSize) {
  ui().apply({2400, 1080});
  // Something moved by code keeps its offset from its anchor through a resize too.
  card->getComponent<RectTransform>()->setAnchoredPosition({40, -30});
  ui().apply({1024, 768});
  std::vector<Rect> resized;
  for (auto* o : {root, backdrop, badge, bar, back, card, close}) resized.push_back(r(o));

  engine.loadScene("T");
  build();
  card->getComponent<RectTransform>()->setAnchoredPosition({40, -30});
  std::size_t i = 0;
  for (auto* o : {root, backdrop, badge, bar, back, card, close}) {
    SCOPED_TRACE(o->name());
    expectRect(resized[i++], r(o));
  }
}

TEST_F(ScreenLayout, AnUprightLayoutTakesOverWhileTheScreenIsUprightAndOnlyThen) {
  // The card goes to the top on an upright screen; its close button keeps to the card's corner.
  eng::uprightLayout(*card, RectLayout::box(eng::anchor::kTop, {0, -40}, {500, 300}));
  // The badge moves from its corner to the opposite one, and its dot with it.
  auto& dot = eng::ui::group(*badge, "Dot", RectLayout::box(eng::anchor::kTopLeft, {10, -10}, {20, 20}));
  eng::uprightLayout(*badge, RectLayout::box(eng::anchor::kTopLeft, {30, -30}, {120, 200}));
  for (const auto& [w, h] : {std::pair{1280, 720}, {412, 915}, {2400, 1080}, {390, 844}, {1280, 720}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    ui().apply({w, h});
    const glm::vec2 canvas = ui().scale().canvasSize;
    if (h > w) {
      expectRect(r(card), {canvas.x / 2 - 250, canvas.y - 340, 500, 300});
      expectRect(r(close), {canvas.x / 2 + 250 - 64, canvas.y - 40 - 64, 52, 52});
      expectRect(r(badge), {30, canvas.y - 230, 120, 200});
      expectRect(r(&dot), {40, canvas.y - 60, 20, 20});
    } else {
      expectRect(r(card), {canvas.x / 2 - 300, canvas.y / 2 - 200, 600, 400});
      expectRect(r(badge), {canvas.x - 24 - 120, 24, 120, 200});
      expectRect(r(&dot), {canvas.x - 144 + 10, 24 + 200 - 30, 20, 20});
    }
    expectRect(r(bar), {0, canvas.y - 96, canvas.x, 96});  // the others as they were
  }
  // Made while the screen is already upright, it starts upright.
  ui().apply({412, 915});
  auto& late = eng::ui::group(*root, "Late", RectLayout::box(eng::anchor::kLeft, {0, 0}, {100, 100}));
  eng::uprightLayout(late, RectLayout::box(eng::anchor::kBottom, {0, 10}, {100, 100}));
  expectRect(r(&late), {ui().scale().canvasSize.x / 2 - 50, 10, 100, 100});
}

// The walk of the UI keeps each rectangle from frame to frame. After any change of what one is
// laid out from, it must give what a copy of the tree made after the change gives.
TEST_F(ScreenLayout, KeptRectanglesFollowEveryChangeTheyDependOn) {
  const float k = eng::UiScale::forWindow(1920, 1080).scale;
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the card moves", [this] { card->transform().setPosition({100, 90, 0}); }},
      {"the canvas moves", [this] { root->transform().setLocalPosition({5, 7, 0}); }},
      {"the card grows", [this] { card->getComponent<RectTransform>()->setSizeDelta({700, 300}); }},
      {"the close box takes other anchors",
       [this] { close->getComponent<RectTransform>()->setAnchors({0, 0}, {0.5f, 1}); }},
      {"the window gets wider", [this] { ui().apply({2400, 1080}); }},
      {"a notch comes, the canvas the same", [this, k] { ui().apply({1920, 1080, {100 * k, 20 * k, 60 * k, 40 * k}}); }},
      {"the close box moves to the bar",
       [this] { close->getComponent<RectTransform>()->setParent(bar, false); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    engine.loadScene("T");
    ui().apply({1280, 720});
    build();
    auto& walker = engine.service<eng::UiSystem>();
    const auto walk = [&] {
      std::vector<Rect> rects;
      walker.forEachInDrawOrder([&](eng::SceneObject&, const Rect& r) { rects.push_back(r); });
      return rects;
    };
    const std::vector<Rect> before = walk();
    change();
    scene().instantiate(*root);
    const std::vector<Rect> after = walk();
    ASSERT_EQ(after.size(), 2 * before.size());
    EXPECT_NE(std::vector<Rect>(after.begin(), after.begin() + before.size()), before);
    for (std::size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(i);
      expectRect(after[i], after[before.size() + i]);
    }
  }
}

TEST_F(ScreenLayout, ControlsKeepClearOfTheSafeAreaWhileBackgroundsReachTheEdges) {
  // 2400 x 1080 is 1.677 window pixels per reference pixel: 168 px is 100 reference px.
  const float k = eng::UiScale::forWindow(2400, 1080).scale;
  eng::Screen notched{2400, 1080, {100 * k, 20 * k, 60 * k, 40 * k}};
  ui().apply(notched);
  const glm::vec2 canvas = ui().scale().canvasSize;
  expectRect(r(backdrop), {0, 0, canvas.x, canvas.y});
  EXPECT_NEAR(r(badge).x, canvas.x - 60 - 24 - 120, 1e-3f);
  EXPECT_NEAR(r(badge).y, 40 + 24, 1e-3f);
  // The bar spans the width under the notch, below the top inset; its button clears the notch.
  EXPECT_NEAR(r(bar).x, 0, 1e-3f);
  EXPECT_NEAR(r(bar).width, canvas.x, 1e-3f);
  EXPECT_NEAR(r(bar).y, canvas.y - 20 - 96, 1e-3f);
  EXPECT_NEAR(r(back).x, 100 + 20, 1e-3f);
  // A card centres in the safe part.
  EXPECT_NEAR(r(card).center().x, (100 + canvas.x - 60) / 2, 1e-3f);

  // Insets beyond reason (a bad setting, a browser's glitch) are held to a quarter of the side.
  ui().apply({1280, 720, {5000, -50, std::nanf(""), 100}});
  expectRect(ui().safeRect(), {320, 100, 960, 620});
}

TEST(ImageFill, VisiblePartFollowsOriginAndDirection) {
  const Rect full{10, 20, 200, 40};
  const struct {
    eng::FillMethod method;
    eng::FillOrigin origin;
    Rect rect;
    Rect uv;
  } cases[] = {
      {eng::FillMethod::Horizontal, eng::FillOrigin::LeftOrBottom, {10, 20, 50, 40}, {0, 0, 0.25f, 1}},
      {eng::FillMethod::Horizontal, eng::FillOrigin::RightOrTop, {160, 20, 50, 40}, {0.75f, 0, 0.25f, 1}},
      {eng::FillMethod::Vertical, eng::FillOrigin::LeftOrBottom, {10, 20, 200, 10}, {0, 0, 1, 0.25f}},
      {eng::FillMethod::Vertical, eng::FillOrigin::RightOrTop, {10, 50, 200, 10}, {0, 0.75f, 1, 0.25f}},
  };
  for (const auto& c : cases) {
    eng::Image img;
    img.setType(eng::ImageType::Filled);
    img.setFillMethod(c.method);
    img.setFillOrigin(c.origin);
    img.setFillAmount(0.25f);
    const auto region = img.visibleRegion(full);
    expectRect(region.rect, c.rect);
    expectRect(region.uv, c.uv);
  }
  eng::Image bar;
  bar.setFillAmount(1.7f);
  EXPECT_EQ(bar.fillAmount(), 1.f);
  bar.setFillAmount(-0.2f);
  EXPECT_EQ(bar.fillAmount(), 0.f);
  expectRect(bar.visibleRegion(full).rect, full);  // a simple image ignores its fill
}

}  // namespace

namespace {

// Two buttons side by side and a small one, on a canvas that then narrows.
TEST_F(ScreenLayout, TheFitCheckNamesOffScreenUnsafeSmallAndNewlyOverlappingItems) {
  auto& taps = engine.service<eng::UiSystem>();
  eng::ui::button(*root, "Left", RectLayout::box(eng::anchor::kLeft, {20, 0}, {500, 80}));
  eng::ui::button(*root, "Right", RectLayout::box(eng::anchor::kRight, {-20, 0}, {500, 80}));
  eng::ui::button(*root, "Tiny", RectLayout::box(eng::anchor::kTop, {0, -10}, {30, 30}));
  eng::ui::button(*root, "Twin", RectLayout::box(eng::anchor::kTop, {10, -10}, {60, 60}));
  eng::ui::panel(*root, "Wide", RectLayout::box(eng::anchor::kBottom, {0, 10}, {1200, 40}));
  eng::ui::button(*root, "Strip", RectLayout::band(0.f, 50.f));
  auto faultsAt = [&](const eng::Screen& s, const std::vector<eng::LayoutItem>& design) {
    ui().apply(s);
    return eng::fitFaults(eng::layoutItems(taps), ui().canvasRect(), ui().safeRect(), design);
  };
  auto mentions = [](const std::vector<std::string>& faults, const std::string& a, const std::string& b) {
    for (const std::string& f : faults) {
      if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
    }
    return false;
  };
  ui().apply({1280, 720});
  const auto design = eng::layoutItems(taps);
  const auto atDesign = faultsAt({1280, 720}, design);
  EXPECT_TRUE(mentions(atDesign, "Canvas/Tiny", "too small"));
  EXPECT_FALSE(mentions(atDesign, "Canvas/Left", "overlaps Canvas/Right"));
  // Two buttons over each other are a fault even where the design has them so.
  EXPECT_TRUE(mentions(atDesign, "Canvas/Tiny", "overlaps Canvas/Twin"));

  // 4:3 with width matched: the canvas is 960 wide.
  engine.service<eng::UiScreen>().setMatchWidthOrHeight(1.f);
  const auto narrow = faultsAt({1024, 768}, design);
  EXPECT_TRUE(mentions(narrow, "Canvas/Left", "overlaps Canvas/Right"));
  EXPECT_TRUE(mentions(narrow, "Canvas/Wide", "off the screen"));
  // The strip lies over the wide panel on the design screen too: that is meant.
  EXPECT_FALSE(mentions(narrow, "Canvas/Wide", "Canvas/Strip"));

  // The buttons move clear of a notch; a stretched button reaches under it, which is a fault.
  const auto notched = faultsAt({1280, 720, {60, 0, 0, 0}}, design);
  EXPECT_FALSE(mentions(notched, "Canvas/Left", "outside the safe area"));
  EXPECT_TRUE(mentions(notched, "Canvas/Strip", "outside the safe area"));
}

}  // namespace
