// The parking hint: where the green box is when the bus stands near a stop but not in it.
#include <gtest/gtest.h>

#include "hud/parking_hint.h"
#include "bus_scene.h"

namespace {

using bus_test::BusScene;
using game::ParkingHint;

TEST(ParkingHint, SaysWhichWayAndHowFar) {
  struct Case {
    glm::vec2 offset;
    bool square;
    const char* words;
  };
  const Case cases[] = {
      {{-3.3f, 0.1f}, true, "Green box 3 m to your left"},
      {{0.2f, 15.4f}, true, "Green box 15 m ahead"},
      {{2.f, -1.6f}, false, "Green box 2 m to your right, 2 m behind - line up with it"},
      {{0.2f, -0.3f}, true, "Green box right here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(ParkingHint::Describe(c.offset, c.square), c.words);
  }
}

class HintScene : public ::testing::Test {
 protected:
  HintScene() {
    panel = &s.engine.scene().createObject("hint", s.hud);
    label = &s.engine.scene().createObject("words", panel).addComponent<eng::Text>();
    hint = &s.hud->addComponent<ParkingHint>();
    hint->panel = panel->handle();
    hint->label = label;
    s.write("RouteSelected", 1);
  }
  /// Stands the bus `right` metres to the first stop's right and `ahead` along its heading.
  void standBeside(float right, float ahead, glm::vec3 velocity = glm::vec3(0.f)) {
    const eng::Transform& t = s.start.object->transform();
    s.place(t.position() + t.right() * right + t.forward() * ahead, t.eulerAngles().y, velocity);
    s.frames(3);
  }
  BusScene s;
  eng::SceneObject* panel = nullptr;
  eng::Text* label = nullptr;
  ParkingHint* hint = nullptr;
};

TEST_F(HintScene, ABusStoppedOneLaneBesideTheBoxIsToldWhereItIs) {
  standBeside(4.65f, 0.f);  // the body 0.4 m clear of the volume
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(label->text(), "Green box 5 m to your left");
  EXPECT_FALSE(s.doorOpen()) << "and nothing else happens";

  // Rolling, the hint waits; far off or with the box hidden, there is none.
  standBeside(4.65f, 0.f, {0.f, 0.f, 3.f});
  EXPECT_FALSE(panel->activeSelf());
  standBeside(40.f, 0.f);
  EXPECT_FALSE(panel->activeSelf());
  // Ahead counts from the bus's front (6 m ahead of its middle) to the box.
  standBeside(4.65f, -18.f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(label->text(), "Green box 5 m to your left, 12 m ahead");
  s.start.marker->setActive(false);
  s.frames(1);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(HintScene, OnceTheBodyIsInTheStopTakesOver) {
  standBeside(3.f, 0.f);
  EXPECT_TRUE(s.doorOpen()) << "boarding has begun";
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
