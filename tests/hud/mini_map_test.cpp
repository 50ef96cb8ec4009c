/*
 * Runs the map camera, the icon controller and the markers in one built scene and checks the
 * camera's pose and the icons' places and lifetimes. A marker registers its object when it starts;
 * the controller redraws each half second and places the icon by its object's offset from the bus.
 * The list of registered objects is static and outlives scenes and engines, so the fixture empties
 * it around each test.
 */
#include <gtest/gtest.h>

#include "hud/make_map_object.h"
#include "hud/mini_map.h"
#include "hud/mini_map_controller.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"

namespace {

using game::MiniMapController;

// Frames of 1/8 s: the first redraw lands exactly on the fourth frame.
constexpr double kFrame = 0.125;

// A bus, a top-down map camera 50 m across each way, a 260 x 200 map panel at (1000, 20), and
// an icon template kept under a hidden group.
struct MapScene {
  eng::SceneObject* bus = nullptr;
  eng::SceneObject* camera = nullptr;
  eng::SceneObject* panel = nullptr;
  eng::Image* iconTemplate = nullptr;

  void build(eng::Scene& s) {
    bus = &s.createObject("Bus");
    // The map components aren't handed the bus here; the tag is what marks it out.
    bus->setTag("Player");
    bus->transform().setPosition({10, 2, 20});
    camera = &s.createObject("MapCamera");
    camera->transform().setPosition({0, 120, 0});
    auto& cam = camera->addComponent<eng::Camera>();
    cam.setProjection(eng::Projection::Orthographic);
    cam.setOrthographicSize(50);
    // The square target gives the camera an aspect of 1, so size 50, half the view's height, shows
    // 100 m both ways although the panel is 260 by 200.
    cam.setTargetTexture(std::make_shared<eng::RenderTarget>(256, 256, "minimap"));
    camera->addComponent<game::MiniMap>();
    eng::SceneObject& hud = eng::ui::canvas(s, "Hud");
    panel = &eng::ui::image(hud, "MapPanel", eng::RectLayout::fromRect({1000, 20, 260, 200}), "minimap").object();
    panel->addComponent<MiniMapController>().mapCamera = cam;
    eng::SceneObject& templates = eng::ui::group(hud, "Templates");
    iconTemplate = &eng::ui::image(templates, "BusIcon", eng::RectLayout::box({0, 0}, {0, 0}, {16, 16}), "arrow");
    // Hides the template through its group; the icons are separate images that get the panel as
    // parent at the first redraw.
    templates.setActive(false);
  }
  eng::SceneObject& tracked(eng::Scene& s, const char* name, glm::vec3 at) {
    eng::SceneObject& o = s.createObject(name);
    o.transform().setPosition(at);
    // Has to be set before the next frame, when the component starts and registers with this
    // image.
    o.addComponent<game::MakeMapObject>().iconImage = *iconTemplate;
    return o;
  }
};

class MiniMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MiniMapController::resetMapObjects();
    eng::installUiServices(engine);
    engine.registerScene("T", [this](eng::Scene& s) {
      map.build(s);
      map.tracked(s, "BusMarker", {10, 0, 20});
    });
    engine.loadScene("T");
  }
  // Runs while the engine member still exists, so the list lets go of the icons before their scene
  // dies.
  void TearDown() override { MiniMapController::resetMapObjects(); }
  static glm::vec3 iconAt(std::size_t i) { return MiniMapController::mapObjects().at(i).icon->object().transform().position(); }

  eng::Engine engine;
  MapScene map;
};

TEST_F(MiniMapTest, CameraFollowsTheBusHeadingUpAtItsOwnHeight) {
  // The bus heights 2, 9 and -3 differ from the camera's 120, so a height copied from the bus
  // would show.
  for (const auto& [pos, heading] : {std::pair{glm::vec3(10, 2, 20), 0.f}, {glm::vec3(-40, 9, 300), 200.f}, {glm::vec3(5, -3, 5), 90.f}}) {
    map.bus->transform().setPosition(pos);
    map.bus->transform().setEulerAngles({0, heading, 0});
    engine.run(1, kFrame);
    const eng::Transform& cam = map.camera->transform();
    EXPECT_NEAR(cam.position().x, pos.x, 1e-4f);
    EXPECT_NEAR(cam.position().y, 120.f, 1e-4f);
    EXPECT_NEAR(cam.position().z, pos.z, 1e-4f);
    EXPECT_NEAR(glm::dot(cam.forward(), glm::vec3(0, -1, 0)), 1.f, 1e-4f);       // straight down
    EXPECT_NEAR(glm::dot(cam.up(), map.bus->transform().forward()), 1.f, 1e-4f);  // top = heading
  }
}

TEST_F(MiniMapTest, IconsFollowTheirObjectsTwiceASecondClampedInsideThePanel) {
  // BusMarker was created with the scene and becomes entry 0; these three follow as 1 to 3.
  map.tracked(engine.scene(), "FarAheadRight", {10 + 5000, 0, 20 + 5000});
  map.tracked(engine.scene(), "FarBehindLeft", {-9000, 0, -9000});
  eng::SceneObject& near = map.tracked(engine.scene(), "Near", {10 + 25, 0, 20});
  // Three frames make 0.375 s, short of the first redraw at 0.5 s.
  engine.run(3, kFrame);
  ASSERT_EQ(MiniMapController::mapObjects().size(), 4u);
  EXPECT_EQ(MiniMapController::mapObjects()[0].icon->object().transform().parent(), nullptr);  // not drawn yet

  engine.run(1, kFrame);  // 0.5 s: first redraw
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(MiniMapController::mapObjects()[i].icon->object().transform().parent(), &map.panel->transform());
  }
  // Panel corners: (1000, 20) to (1260, 220).
  EXPECT_EQ(iconAt(0), glm::vec3(1130, 120, 0));  // the bus, in the middle of the map
  EXPECT_EQ(iconAt(1), glm::vec3(1250, 210, 0));  // pinned 10 inside the top-right corner
  EXPECT_EQ(iconAt(2), glm::vec3(1010, 30, 0));   // and the bottom-left one
  // 25 m right of the bus: a quarter of the view, which the square target keeps 100 m wide.
  EXPECT_NEAR(iconAt(3).x, 1130 + 0.25f * 260, 1e-3f);
  // Near lands at x = 1130 + 65 = 1195 and, being level with the bus, at the panel's middle
  // height, 20 + 100.
  EXPECT_NEAR(iconAt(3).y, 120, 1e-3f);

  // 25 m ahead is a quarter of the view's height: 120 + 50 = 170. The next redraw is due at 1.0 s,
  // so three frames still show the old place and the fourth moves it.
  near.transform().setPosition({10, 0, 20 + 25});  // ahead now
  engine.run(3, kFrame);
  EXPECT_NEAR(iconAt(3).x, 1130 + 0.25f * 260, 1e-3f);  // not redrawn between redraws
  engine.run(1, kFrame);
  EXPECT_NEAR(iconAt(3).x, 1130, 1e-3f);
  EXPECT_NEAR(iconAt(3).y, 120 + 0.25f * 200, 1e-3f);
}

TEST_F(MiniMapTest, HiddenObjectsLeaveTheMapUntilShownAgain) {
  // Lies far outside the view, where an icon is pinned to the edge, so distance isn't what hides
  // it below.
  eng::SceneObject& stop = map.tracked(engine.scene(), "Stop", {10 + 5000, 0, 20});
  engine.run(4, kFrame);
  // This reference is used across the hiding: the icon is switched off, not destroyed, and the
  // same one comes back.
  const eng::SceneObject& icon = MiniMapController::mapObjects().at(1).icon->object();
  EXPECT_TRUE(icon.activeInHierarchy());
  stop.setActive(false);
  engine.run(4, kFrame);
  EXPECT_FALSE(icon.activeSelf());
  EXPECT_TRUE(MiniMapController::mapObjects().at(0).icon->object().activeInHierarchy());  // the bus's stays
  stop.setActive(true);
  engine.run(4, kFrame);
  EXPECT_TRUE(icon.activeInHierarchy());
}

TEST_F(MiniMapTest, RegisteringTwiceGivesTwoIconsAndRemovingDropsBoth) {
  eng::SceneObject& stop = engine.scene().createObject("Stop");
  eng::SceneObject& other = engine.scene().createObject("Other");
  // Direct calls enter the list at once, ahead of the marker: stop, other, stop, BusMarker.
  MiniMapController::RegisterMapObject(stop, *map.iconTemplate);
  MiniMapController::RegisterMapObject(other, *map.iconTemplate);
  MiniMapController::RegisterMapObject(stop, *map.iconTemplate);
  engine.run(1, kFrame);  // the marker registers itself on start
  auto& list = MiniMapController::mapObjects();
  ASSERT_EQ(list.size(), 4u);
  // Copied by value, because the entries leave the list; the handles turn false once the icons are
  // destroyed.
  const eng::Handle<eng::Image> first = list[0].icon, second = list[2].icon;
  EXPECT_NE(first.get(), second.get());

  eng::SceneObject& stranger = engine.scene().createObject("Stranger");
  MiniMapController::RemoveMapObject(stranger);
  EXPECT_EQ(list.size(), 4u);

  MiniMapController::RemoveMapObject(stop);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].owner.get(), &other);
  EXPECT_EQ(list[1].owner->name(), "BusMarker");
  engine.run(1, kFrame);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

TEST_F(MiniMapTest, DestroyedObjectsAndSceneChangesTakeTheirIconsAlong) {
  engine.run(1, kFrame);
  eng::SceneObject& marker = *engine.scene().find("BusMarker");
  // Taken before the entry goes, to see later that the icon itself was destroyed.
  const eng::Handle<eng::Image> icon = MiniMapController::mapObjects().at(0).icon;
  engine.scene().destroy(marker);
  engine.run(1, kFrame);
  EXPECT_TRUE(MiniMapController::mapObjects().empty());
  EXPECT_FALSE(icon);

  // The list outlives the scene: the next scene's objects register into the same list.
  engine.scene().createObject("Survivor").addComponent<game::MakeMapObject>().iconImage = *map.iconTemplate;
  engine.run(1, kFrame);
  ASSERT_EQ(MiniMapController::mapObjects().size(), 1u);
  MapScene next;
  engine.registerScene("Next", [&](eng::Scene& s) {
    next.build(s);
    next.tracked(s, "NewMarker", {0, 0, 0});
  });
  engine.loadScene("Next");
  // This frame starts NewMarker; Survivor's entry goes with its scene, so one entry is left.
  engine.run(1, kFrame);
  ASSERT_EQ(MiniMapController::mapObjects().size(), 1u);
  EXPECT_EQ(MiniMapController::mapObjects()[0].owner->name(), "NewMarker");
}

}  // namespace
