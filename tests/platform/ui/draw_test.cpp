/*
 * Checks what the UI hands to a painter: the order of the draw list, the contents of its items,
 * and the overlay commands gathered in a frame. Each test builds a small tree in an empty scene,
 * changes it through objects or pointer events, and reads the list again. No pixels are drawn;
 * names, rectangles, sprites and colours stand for the picture.
 */
#include <gtest/gtest.h>

#include "platform/render/procedural_textures.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/ui_system.h"

namespace {

using Kind = eng::UiDrawItem::Kind;
using eng::RectLayout;

class Draw : public ::testing::Test {
 protected:
  // The UI services go in before the scene loads, and the scene is registered empty so that a
  // test's own objects are all there is to draw.
  void SetUp() override {
    eng::installUiServices(engine);
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
  }
  // Asks for a new draw list on each call, so it shows the tree as it is at that moment.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& item : engine.service<eng::UiSystem>().drawList()) out.push_back(item.object->name());
    return out;
  }
  eng::Engine engine;
};

TEST_F(Draw, TreesDrawBySortingOrderThenDepthFirst) {
  // Hud is created first but has the higher order, so its items must come after Back's.
  eng::SceneObject& hud = eng::ui::canvas(engine.scene(), "Hud", 1);
  eng::SceneObject& back = eng::ui::canvas(engine.scene(), "Back", 0);
  eng::Panel& pause = eng::ui::panel(hud, "Pause");
  eng::ui::text(pause.object(), "Title", RectLayout::box({0.5f, 1}, {0, -20}, {400, 60}), "Paused", 40);
  eng::ui::image(hud, "Map", RectLayout::fromRect({0, 0, 100, 100}), "minimap");
  eng::ui::panel(back, "Sky");
  engine.scene().createObject("World").addComponent<eng::Image>("not ui tree");  // its own root

  EXPECT_EQ(names(), (std::vector<std::string>{"Sky", "World", "Pause", "Title", "Map"}));
  // Turning off Pause takes its child Title out too, while its sibling Map stays.
  pause.object().setActive(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"Sky", "World", "Map"}));
}

TEST_F(Draw, ItemsCarryWhatTheShellNeeds) {
  eng::SceneObject& hud = eng::ui::canvas(engine.scene(), "Hud");
  eng::Image& bar = eng::ui::image(hud, "Comfort", RectLayout::fromRect({10, 10, 200, 20}), "bar");
  bar.setType(eng::ImageType::Filled);
  bar.setFillAmount(0.5f);
  bar.setColor({0, 1, 0, 1});
  eng::Button& buy = eng::ui::button(hud, "Buy", RectLayout::fromRect({300, 10, 100, 50}), "Buy");
  buy.image()->setSprite("btn_buy");
  buy.setPressedLook({{0.5f, 0.5f, 0.5f, 1}, "btn_buy_down"});

  // This is a copy, so it must be fetched again after each change. The bar gives one item and the
  // button two, its image and then its label.
  auto items = engine.service<eng::UiSystem>().drawList();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, Kind::Image);
  EXPECT_EQ(items[0].sprite, "bar");
  // Half of the 200 px width is 100, and the texture is cut to the same half, so the picture is
  // cropped and not squeezed.
  EXPECT_EQ(items[0].visibleRect, (eng::Rect{10, 10, 100, 20}));
  EXPECT_EQ(items[0].uv, (eng::Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(items[1].sprite, "btn_buy");
  EXPECT_EQ(items[2].kind, Kind::Text);
  EXPECT_EQ(items[2].text, "Buy");
  EXPECT_EQ(items[2].rect, (eng::Rect{300, 10, 100, 50}));

  auto& ui = engine.service<eng::UiSystem>();
  // The centre of the button: 300 + 100 / 2 and 10 + 50 / 2.
  ui.pointerDown({350, 35});
  items = ui.drawList();
  EXPECT_EQ(items[1].sprite, "btn_buy_down");
  // The pressed colour multiplies the button's own 0.93 red and does not replace it.
  EXPECT_FLOAT_EQ(items[1].color.r, 0.93f * 0.5f);
  // Released first, so the next check sees the disabled look without the pressed one.
  ui.pointerUp({350, 35});

  buy.setInteractable(false);
  EXPECT_FLOAT_EQ(ui.drawList()[1].color.a, 0.5f);

  // A turn about z (the on-screen wheel) reaches the painter; the rectangle and taps stay put.
  EXPECT_FLOAT_EQ(ui.drawList()[1].rotation, 0.f);
  buy.object().transform().setLocalEulerAngles({0, 0, 90});
  items = ui.drawList();
  EXPECT_NEAR(items[1].rotation, 90.f, 1e-3f);
  EXPECT_EQ(items[1].rect, (eng::Rect{300, 10, 100, 50}));
  EXPECT_EQ(ui.buttonAt({350, 35}), &buy);
}

// Pushes one overlay command per onGUI.
class Veil : public eng::ComponentOf<Veil> {
 public:
  void onGUI() override {
    service<eng::Overlay>().drawTexture({0, 0, 1280, 720}, texture, {1, 1, 1, 0.5f});
  }
  std::shared_ptr<eng::Texture> texture = eng::textures::solid({0, 0, 0, 255});
};

TEST_F(Draw, OverlayHoldsExactlyTheLastFramesCommands) {
  Veil& veil = engine.scene().createObject("Veil").addComponent<Veil>();
  auto& overlay = engine.service<eng::Overlay>();
  engine.run(1);
  ASSERT_EQ(overlay.commands().size(), 1u);
  EXPECT_EQ(overlay.commands()[0].texture, veil.texture);
  EXPECT_EQ(overlay.commands()[0].screenRect, (eng::Rect{0, 0, 1280, 720}));
  // Two more frames still leave one command, not three, so each frame starts from an empty list.
  engine.run(2);
  EXPECT_EQ(overlay.commands().size(), 1u);
  veil.setEnabled(false);
  // The old command stays until another frame runs, hence the run before the check.
  engine.run(1);
  EXPECT_TRUE(overlay.commands().empty());
}

}  // namespace

namespace {

// The scene keeps its list of UI roots as UI components come and go and objects move.
TEST_F(Draw, TreesFollowNewUiParentsReparentingAndDestroys) {
  eng::SceneObject& back = eng::ui::canvas(engine.scene(), "Back", 0);
  eng::SceneObject& holder = engine.scene().createObject("Holder");  // no UI of its own yet
  eng::SceneObject& badge = engine.scene().createObject("Badge", &holder);
  badge.addComponent<eng::Image>("badge");
  eng::ui::panel(back, "Sky");
  // Holder has no UI component, so Badge counts as a root and is drawn after Back's tree.
  EXPECT_EQ(names(), (std::vector<std::string>{"Sky", "Badge"}));

  holder.addComponent<eng::Image>("holder");  // now the root of the badge's tree
  EXPECT_EQ(names(), (std::vector<std::string>{"Sky", "Holder", "Badge"}));
  holder.transform().setParent(&back.transform());
  // The names are the same as before the move, but Holder now follows Sky as a later child of
  // Back.
  EXPECT_EQ(names(), (std::vector<std::string>{"Sky", "Holder", "Badge"}));
  badge.transform().setParent(nullptr);  // a root of its own again, drawn after the canvas
  EXPECT_EQ(names(), (std::vector<std::string>{"Sky", "Holder", "Badge"}));
  back.setActive(false);
  // This tells the trees apart where the order could not: Badge survives Back being turned off, so
  // it has really left that tree.
  EXPECT_EQ(names(), (std::vector<std::string>{"Badge"}));
  back.setActive(true);
  // Only the image goes; the Holder object stays under Back but has nothing left to draw. Badge
  // goes as a whole object.
  engine.scene().destroy(*holder.getComponent<eng::Image>());
  engine.scene().destroy(badge);
  // The list is read after a full frame, not straight after the destroy calls.
  engine.tick(1.0 / 60);
  EXPECT_EQ(names(), (std::vector<std::string>{"Sky"}));
}

}  // namespace
