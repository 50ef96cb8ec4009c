// The trip intro: the driver walks to the bus, the door opens, the screen fades, the seated
// driver appears and the player gets the controls.
#include <gtest/gtest.h>

#include "bus/driver.h"
#include "bus_scene.h"
#include "platform/physics/box_collider.h"

namespace {

using bus_test::BusScene;

void runTo(BusScene& s, double t) {
  while (s.now() < t) s.frames(1);
}

TEST(DriverIntro, TimelineFromTheArrivalAtTheDoor) {
  BusScene s(BusScene::Options{.driver = true});
  // Held in cut-scene mode from the start.
  EXPECT_TRUE(s.pc->iSCutScene);
  EXPECT_FALSE(s.buttonCanvus->activeSelf());
  s.frames(2);
  EXPECT_FALSE(s.followCam->activeSelf());
  EXPECT_FALSE(s.vehicle->enabled());
  EXPECT_EQ(s.pc->introDriver().get(), s.driver);

  runTo(s, 0.9);
  EXPECT_FALSE(s.driverAnim->getTrigger("Walking"));
  runTo(s, 1.1);
  EXPECT_TRUE(s.driverAnim->getTrigger("Walking"));

  // The route panel's audio pause must survive the intro's door.
  s.audio->setPaused(true);
  s.driverObject->transform().setPosition(s.driverPoint->transform().position());
  const double t = s.runUntil([&] { return s.driverAnim->getTrigger("DoorOpen"); }, 1.0);
  ASSERT_TRUE(s.driverAnim->getTrigger("DoorOpen"));
  s.frames(1);
  EXPECT_FALSE(s.driver->iSDoorClose);  // seen and lowered by the bus

  struct Mark {
    double at;
    bool doorOpen, fadedOut, seated, walkerThere, controls;
  };
  const Mark marks[] = {
      {0.9, false, false, false, true, false}, {1.1, true, false, false, true, false},
      {1.3, true, true, false, true, false},   {4.9, true, true, false, true, false},
      {5.1, false, false, true, false, false}, {8.6, false, false, true, false, false},
      {8.8, false, false, true, false, true},
  };
  for (const Mark& m : marks) {
    runTo(s, t + m.at);
    SCOPED_TRACE(m.at);
    EXPECT_EQ(s.doorOpen(), m.doorOpen);
    EXPECT_EQ(s.fadedOut(), m.fadedOut);
    EXPECT_EQ(s.seatedDriver->activeSelf(), m.seated);
    EXPECT_EQ(s.driverObject->activeSelf(), m.walkerThere);
    EXPECT_EQ(s.playerHasControls(), m.controls);
    // No station ambience during the intro.
    EXPECT_EQ(s.read("IsStationBackground"), 0);
  }
  EXPECT_FALSE(s.paused());
  EXPECT_FALSE(s.pc->introDriver());

  // Past the intro, a door opening at a stop starts the ambience.
  s.pc->BusDoorOpen();
  EXPECT_EQ(s.read("IsStationBackground"), 1);
}

TEST(DriverIntro, OtherTriggersDoNotCount) {
  BusScene s(BusScene::Options{.driver = true});
  eng::SceneObject& other = s.engine.scene().createObject("puddle");
  other.setTag("wayPoint");
  other.transform().setPosition({-70.f, 0.f, -200.f});
  other.addComponent<eng::BoxCollider>(glm::vec3(2.f), glm::vec3(0.f), true);
  s.driverObject->transform().setPosition(other.transform().position());
  s.runFor(10.0);
  EXPECT_FALSE(s.driverAnim->getTrigger("DoorOpen"));
  EXPECT_FALSE(s.doorOpen());
  EXPECT_TRUE(s.pc->iSCutScene);
}

TEST(DriverIntro, WithoutADriverTheBusIsFreeAndDoorsStartTheAmbience) {
  BusScene s;
  EXPECT_FALSE(s.pc->introDriver());
  EXPECT_TRUE(s.playerHasControls());
  s.audio->setPaused(true);
  s.pc->BusDoorOpen();
  EXPECT_TRUE(s.doorOpen());
  EXPECT_EQ(s.read("IsStationBackground"), 1);
  EXPECT_FALSE(s.paused());
}

}  // namespace
