#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_scale.h"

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

TEST(UiScaleTest, FitsTheReferenceScreenIntoAnyWindow) {
  const struct {
    int w, h;
    float scale;
    glm::vec2 offset;
  } cases[] = {{1280, 720, 1.f, {0, 0}}, {1920, 1080, 1.5f, {0, 0}}, {2560, 720, 1.f, {640, 0}}, {1000, 1000, 0.78125f, {0, 218.75f}}};
  for (const auto& c : cases) {
    const auto s = eng::UiScale::forWindow(c.w, c.h);
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(s.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(s.offset.y, c.offset.y);
    const glm::vec2 p(300, 200);
    const glm::vec2 back = s.toReference(s.toWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  // Window rectangles are top-left based: the reference top strip is at window y 0.
  expectRect(eng::UiScale::forWindow(1920, 1080).toWindow(Rect{0, 620, 100, 100}), {0, 0, 150, 150});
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
