// Parking rule, dialogue messages and passenger comfort of the bus.
#include <gtest/gtest.h>

#include "bus_scene.h"
#include "platform/physics/box_collider.h"
#include "trip/game_manager.h"

namespace {

using bus_test::BusScene;
using game::PlayerController;

TEST(Heading, SquareOnlyStrictlyInsideTheStopsWindow) {
  struct Case {
    float stop, bus;
    bool square;
  };
  const Case cases[] = {
      // Window 350..20, wrapping through 0.
      {5, 355, true}, {5, 10, true}, {5, 0, false}, {5, 20, false}, {5, 350, false}, {5, 19.9f, true},
      {5, 185, false},
      // Window 335..5.
      {350, 2, true}, {350, 336, true}, {350, 359.9f, true}, {350, 335, false}, {350, 5, false},
      // Window 75..105.
      {90, 90, true}, {90, 75.1f, true}, {90, 104.9f, true}, {90, 75, false}, {90, 105, false}, {90, 270, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerController::IsSquare(c.bus, c.stop, 15.f), c.square) << "stop " << c.stop << " bus " << c.bus;
  }
}

TEST(Parking, RollingSquareOverTheBoxStartsBoardingAtOnce) {
  struct Case {
    float heading;
    bool starts;
  };
  // The first stop faces 0: its window is 345..15, wrapping.
  for (const Case c : {Case{1.f, true}, Case{14.f, true}, Case{359.f, true}, Case{16.f, false}, Case{344.f, false},
                       Case{180.f, false}}) {
    SCOPED_TRACE(c.heading);
    BusScene s;
    s.write("RouteSelected", 1);
    s.dialogue->setActive(true);
    // 3 units/s along its own heading, 0.6 behind the stop's reference point.
    s.placeAt(s.start, 0.f, c.heading);
    s.place(s.bus->transform().position() - s.bus->transform().forward() * 0.6f, c.heading,
            s.bus->transform().forward() * 3.f);
    s.frames(3);
    EXPECT_EQ(s.doorOpen(), c.starts);
    EXPECT_EQ(s.read("RouteSelected"), c.starts ? 2 : 1);
    EXPECT_FALSE(s.dialogueShown());  // the heading check hides the panel every frame
  }
}

TEST(Parking, DistanceBoundariesOfTheCheckAndTheMessage) {
  struct Case {
    float distance;
    bool panelShown;
    bool message;
  };
  // At rest in the stop after boarding ("RouteSelected" 2): only the parking rule acts. The
  // panel starts shown and empty, so a heading check shows as the panel going away.
  const Case cases[] = {{1.49f, false, false}, {1.5f, true, false}, {1.51f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    BusScene s;
    s.write("RouteSelected", 2);
    s.dialogue->setActive(true);
    s.placeAt(s.start, c.distance, 0.f);
    s.frames(2);
    EXPECT_EQ(s.dialogueShown(), c.panelShown);
    EXPECT_EQ(s.dialogueText(), c.message ? PlayerController::kParkMessage : "");
  }
}

TEST(Parking, GreenBoxMessageRestartsEveryFrameAndVanishesFourSecondsAfter) {
  BusScene s;
  s.write("RouteSelected", 2);
  s.placeAt(s.start, 5.f, 0.f);
  s.frames(2);
  EXPECT_TRUE(s.dialogueShown());
  EXPECT_EQ(s.dialogueText(), PlayerController::kParkMessage);
  s.runFor(6.0);
  EXPECT_TRUE(s.dialogueShown());
  EXPECT_EQ(s.pc->runningSequences(), 1u);  // one dialogue at a time

  // The box goes away: nothing restarts the message any more.
  s.start.marker->setActive(false);
  s.frames(1);
  s.runFor(3.8);
  EXPECT_TRUE(s.dialogueShown());
  s.runFor(0.3);
  EXPECT_FALSE(s.dialogueShown());
  EXPECT_EQ(s.pc->runningSequences(), 0u);
}

TEST(Parking, NoMessageWhileRollingOrWithTheBoxHidden) {
  BusScene s;
  s.write("RouteSelected", 2);
  s.placeAt(s.start, 5.f, 0.f, {0.f, 0.f, 1.5f});
  s.frames(3);
  EXPECT_FALSE(s.dialogueShown());
  s.start.marker->setActive(false);
  s.place(s.bus->transform().position());
  s.frames(3);
  EXPECT_FALSE(s.dialogueShown());
}

TEST(Dialogue, InstructionIsShownAtMostOncePerInstallation) {
  BusScene s;
  ASSERT_EQ(s.read("Instruction"), 1);  // created by the bus on a fresh store
  const auto& instruction = s.pc->callTable().at("Instruction");
  instruction(*s.pc);
  EXPECT_TRUE(s.dialogueShown());
  EXPECT_EQ(s.dialogueText(), PlayerController::kInstructionMessage);
  EXPECT_EQ(s.read("Instruction"), 0);
  s.runFor(4.1);
  EXPECT_FALSE(s.dialogueShown());
  instruction(*s.pc);
  s.frames(1);
  EXPECT_FALSE(s.dialogueShown());

  // A later run keeps the saved 0.
  BusScene later(BusScene::Options{.saved = {{"Instruction", 0}}});
  EXPECT_EQ(later.read("Instruction"), 0);
  later.pc->callTable().at("Instruction")(*later.pc);
  EXPECT_FALSE(later.dialogueShown());
}

TEST(Dialogue, NewMessageReplacesTheRunningOneAndRestartsItsTime) {
  BusScene s;
  s.pc->Dialogue("first");
  s.runFor(3.0);
  s.pc->Dialogue("second");
  EXPECT_EQ(s.dialogueText(), "second");
  EXPECT_EQ(s.pc->runningSequences(), 1u);
  s.runFor(3.0);
  EXPECT_TRUE(s.dialogueShown());  // the first message's 4 s are over, the second's are not
  s.runFor(1.1);
  EXPECT_FALSE(s.dialogueShown());
}

// The bus drives into a wall 0.2 ahead of its front at `speed`, or stands while a crate runs
// into it (speed 0); then it is taken out of the way.
void hit(BusScene& s, float speed) {
  eng::Scene& scene = s.engine.scene();
  eng::SceneObject& obstacle = scene.createObject("obstacle");
  if (speed > 0.f) {
    obstacle.transform().setPosition({0.f, 1.5f, -300.f});
    obstacle.addComponent<eng::BoxCollider>(glm::vec3(10.f, 4.f, 1.f));
    s.place({0.f, 0.f, -306.7f}, 0.f, {0.f, 0.f, speed});
  } else {
    s.place({0.f, 0.f, -310.f});
    obstacle.transform().setPosition({0.f, 1.5f, -300.f});
    auto& crate = obstacle.addComponent<eng::Rigidbody>(500.f);
    crate.setUseGravity(false);
    crate.setVelocity({0.f, 0.f, -8.f});
    obstacle.addComponent<eng::BoxCollider>(glm::vec3(1.f));
  }
  s.runFor(1.0);
  scene.destroy(obstacle);
  s.place({0.f, 0.f, -200.f});
  s.frames(2);
}

TEST(Comfort, EachHitCostsTheImpactSpeedTimesOneAndThreeQuarters) {
  struct Case {
    std::vector<float> hitSpeeds;
    float comfortAfter;
  };
  const Case cases[] = {
      {{20.f}, 65.f},
      {{0.f}, 100.f},  // hit while standing still
      {{10.f, 10.f, 20.f}, 30.f},
      {{40.f, 40.f}, -40.f},  // no clamp below 0
  };
  for (const Case& c : cases) {
    BusScene s;
    for (float v : c.hitSpeeds) hit(s, v);
    // The bus loses a few hundredths of its speed to damping on the way to the wall.
    const float cost = 100.f - c.comfortAfter;
    EXPECT_NEAR(s.pc->pessengerComfort, c.comfortAfter, 0.002f * cost + 1e-4f) << c.hitSpeeds.size() << " hits";
  }
}

TEST(Comfort, FailureIsReportedOnceAtOrBelowZeroUntilTheBusIsEnabledAgain) {
  BusScene s;
  s.pc->pessengerComfort = 0.01f;
  s.frames(2);
  EXPECT_FALSE(s.failedPanel->activeSelf());
  s.pc->pessengerComfort = 0.f;
  s.frames(1);
  EXPECT_TRUE(s.failedPanel->activeSelf());
  EXPECT_TRUE(s.pc->failed());
  s.failedPanel->setActive(false);
  s.pc->pessengerComfort = -20.f;
  s.frames(5);
  EXPECT_FALSE(s.failedPanel->activeSelf());

  // Only Restart leaves a failed trip; enabling the bus again (the fixture's level controller
  // has no bus list to show it from) starts the new trip with full comfort.
  s.gm->OnClickRestart();
  s.bus->setActive(true);
  EXPECT_FALSE(s.pc->failed());
  EXPECT_FLOAT_EQ(s.pc->pessengerComfort, 100.f);
  EXPECT_EQ(s.read("RouteSelected"), 0);
  s.pc->pessengerComfort = -1.f;
  s.frames(1);
  EXPECT_TRUE(s.failedPanel->activeSelf());
}

}  // namespace
