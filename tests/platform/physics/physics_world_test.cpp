#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "physics_fixture.h"

using physics_test::Body;
using physics_test::Mover;
using physics_test::PhysicsScene;
using physics_test::Recorder;

namespace {

// A 2 m kinematic box passes through a 4 m trigger volume at 5 m/s (0.1 m per step).
TEST(Triggers, EnterThenStayEveryStepThenExit) {
  PhysicsScene s;
  auto& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, Body::None, true);
  auto& visitor = s.box("visitor", {-6, 0, 0}, {2, 2, 2}, Body::Kinematic);
  visitor.addComponent<Mover>().velocity = {5, 0, 0};
  // 160 steps carry the visitor 16 m, from x = -6 to x = 10, well clear of the far side.
  s.steps(160);

  for (auto* side : {&volume, &visitor}) {
    const auto& log = PhysicsScene::rec(*side).log;
    const std::string other = side == &volume ? "visitor" : "volume";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().what, "enter:" + other);
    EXPECT_EQ(log.back().what, "exit:" + other);
    // One stay per step from the enter's step to the step before the exit, nothing between.
    const std::uint64_t first = log.front().step, last = log.back().step;
    // The enter and the first stay share a step, and the exit's step has no stay. With an enter at
    // step 30 and an exit at step 90 there are 60 stays (steps 30 to 89) plus the two ends, 62
    // entries.
    ASSERT_EQ(log.size(), last - first + 2);
    for (std::size_t i = 1; i + 1 < log.size(); ++i) {
      EXPECT_EQ(log[i].what, "stay:" + other);
      EXPECT_EQ(log[i].step, first + i - 1);
    }
    // Overlap from x = -3 to x = 3 of the visitor's centre: 60 steps of 0.1 m, give or take one.
    EXPECT_NEAR(static_cast<double>(last - first), 60.0, 1.0);
  }
}

// In one step some visitors leave a volume, some come in and some stay: the volume hears the
// exits, then the enters, then the stays (the newcomers' too), each group in the order the
// visitors were made, whatever their names or places.
TEST(Triggers, OneStepsEventsComeAsExitsEntersStaysEachInMakingOrder) {
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& volume = s.box("volume", {0, 0, 0}, {20, 4, 20}, Body::None, true);
  const glm::vec3 out(60, 0, 0);
  struct Visitor {
    const char* name;
    glm::vec3 before, after;
  };
  const Visitor visitors[] = {{"d", {-6, 0, 0}, {-6, 0, 0}}, {"b2", out, {3, 0, 3}}, {"a1", {6, 0, 0}, out},
                              {"c", {0, 0, -6}, {0, 0, -6}}, {"b1", out + glm::vec3(0, 0, 9), {-3, 0, 3}},
                              {"a2", {-3, 0, -3}, out + glm::vec3(0, 0, -9)}};
  std::vector<eng::SceneObject*> made;
  for (const Visitor& v : visitors) made.push_back(&s.box(v.name, v.before, {1, 1, 1}, Body::Kinematic));
  s.steps(3);
  for (std::size_t i = 0; i < made.size(); ++i) made[i]->transform().setPosition(visitors[i].after);
  s.steps(1);
  std::vector<std::string> lastStep;
  const auto& log = PhysicsScene::rec(volume).log;
  for (const auto& e : log) {
    if (e.step == log.back().step) lastStep.push_back(e.what);
  }
  EXPECT_EQ(lastStep, (std::vector<std::string>{"exit:a1", "exit:a2", "enter:b2", "enter:b1", "stay:d", "stay:b2",
                                                 "stay:c", "stay:b1"}));
}

// One row of the callback table: what each box is, and whether the pair should be heard of.
// "Static" in the names means a collider without a body.
struct PairCase {
  const char* name;
  Body firstBody;
  bool firstTrigger;
  Body secondBody;
  bool secondTrigger;
  bool reported;  // trigger or collision callbacks expected
};

// The table comes down to two rules. If either box is a trigger, at least one of the two needs a
// body, kinematic or dynamic. If both are solid, at least one has to be dynamic. Two boxes without
// bodies stay silent whatever their flags.
class PairRules : public ::testing::TestWithParam<PairCase> {};

// Two overlapping boxes, no gravity: which pairs produce callbacks at all.
TEST_P(PairRules, WhoHearsAnything) {
  const PairCase& c = GetParam();
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& a = s.box("a", {0, 0, 0}, {2, 2, 2}, c.firstBody, c.firstTrigger);
  // The boxes are 2 m wide with centres 1.5 m apart, so they overlap by 0.5 m from the first step.
  auto& b = s.box("b", {1.5f, 0, 0}, {2, 2, 2}, c.secondBody, c.secondTrigger);
  s.steps(5);
  const auto& la = PhysicsScene::rec(a).log;
  const auto& lb = PhysicsScene::rec(b).log;
  // Reporting is symmetric: both boxes hear something or neither does, even when just one of them
  // has a body or is a trigger.
  EXPECT_EQ(!la.empty(), c.reported) << c.name;
  EXPECT_EQ(!lb.empty(), c.reported) << c.name;
  if (c.reported) {
    // One trigger is enough to turn the whole pair into an overlap, so the solid side also gets
    // "enter:" rather than "hit:".
    const bool trigger = c.firstTrigger || c.secondTrigger;
    EXPECT_EQ(la.front().what, std::string(trigger ? "enter:" : "hit:") + "b") << c.name;
    EXPECT_EQ(lb.front().what, std::string(trigger ? "enter:" : "hit:") + "a") << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PairRules,
    ::testing::Values(PairCase{"static volume, kinematic solid", Body::None, true, Body::Kinematic, false, true},
                      PairCase{"static volume, dynamic solid", Body::None, true, Body::Dynamic, false, true},
                      PairCase{"static volume, kinematic volume", Body::None, true, Body::Kinematic, true, true},
                      PairCase{"static volume, static solid", Body::None, true, Body::None, false, false},
                      PairCase{"static volume, static volume", Body::None, true, Body::None, true, false},
                      PairCase{"static solid, dynamic solid", Body::None, false, Body::Dynamic, false, true},
                      PairCase{"static solid, kinematic solid", Body::None, false, Body::Kinematic, false, false},
                      PairCase{"kinematic solid, kinematic solid", Body::Kinematic, false, Body::Kinematic, false,
                               false},
                      PairCase{"kinematic volume, static solid", Body::Kinematic, true, Body::None, false, true},
                      PairCase{"dynamic volume, static volume", Body::Dynamic, true, Body::None, true, true},
                      PairCase{"kinematic volume, kinematic volume", Body::Kinematic, true, Body::Kinematic, true, true},
                      PairCase{"kinematic volume, dynamic solid", Body::Kinematic, true, Body::Dynamic, false, true}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
      // must be unique within the suite. "static solid, dynamic solid" becomes
      // "static_solid__dynamic_solid", the comma and the space giving one underscore each.
      std::string n = info.param.name;
      for (char& ch : n) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

// The ways a side can drop out of an overlap. The first two switch something off and the partner
// is told inside the call; the two destroying ones are checked only after further steps.
enum class Gone { ColliderOff, ObjectInactive, ObjectDestroyed, ColliderDestroyed };
struct GoneCase {
  const char* name;
  bool volumeGoes;  // else the visitor goes
  Gone how;
};

class VanishingSide : public ::testing::TestWithParam<GoneCase> {};

// Whatever way one side of an overlap disappears, the other hears one exit and the gone side
// hears nothing more.
TEST_P(VanishingSide, SurvivorGetsOneExit) {
  const GoneCase& c = GetParam();
  PhysicsScene s;
  auto& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, Body::None, true);
  // A 1 m box at the centre of the 4 m volume, with nothing moving it, so the overlap lasts until
  // the test breaks it.
  auto& visitor = s.box("visitor", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
  s.steps(3);
  eng::SceneObject& goes = c.volumeGoes ? volume : visitor;
  eng::SceneObject& stays = c.volumeGoes ? visitor : volume;
  Recorder& survivor = PhysicsScene::rec(stays);
  // Destroying the object frees this recorder with it, so the reference is read after the switch
  // only in the cases that destroy nothing.
  Recorder& leaver = PhysicsScene::rec(goes);
  ASSERT_EQ(survivor.count(std::string("enter:") + goes.name()), 1);
  // Taken before the removal, so that even an exit sent to the leaving side inside the call would
  // show up as growth.
  const std::size_t leaverBefore = leaver.log.size();
  const std::string exitOfGone = "exit:" + goes.name();  // `goes` may be freed below

  switch (c.how) {
    case Gone::ColliderOff: goes.getComponent<eng::BoxCollider>()->setEnabled(false); break;
    case Gone::ObjectInactive: goes.setActive(false); break;
    case Gone::ObjectDestroyed: s.scene().destroy(goes); break;
    case Gone::ColliderDestroyed: s.scene().destroy(*goes.getComponent<eng::BoxCollider>()); break;
  }
  const bool deferred = c.how == Gone::ObjectDestroyed || c.how == Gone::ColliderDestroyed;
  if (!deferred) {
    // Told inside the call, before any further step.
    EXPECT_EQ(survivor.log.back().what, exitOfGone) << c.name;
  }
  s.steps(5);
  // Exactly one over the whole run: the steps that follow must not report again an exit already
  // given inside the call.
  EXPECT_EQ(survivor.count(exitOfGone), 1) << c.name;
  EXPECT_EQ(survivor.log.back().what, exitOfGone) << c.name;
  if (!deferred) {
    EXPECT_EQ(leaver.log.size(), leaverBefore) << c.name;
  }

  // Nothing was destroyed or moved here, so switching the collider back on has to start a fresh
  // overlap with a second enter in the very next step.
  if (c.how == Gone::ColliderOff) {
    goes.getComponent<eng::BoxCollider>()->setEnabled(true);
    s.steps(1);
    EXPECT_EQ(survivor.count(std::string("enter:") + goes.name()), 2) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, VanishingSide,
                         ::testing::Values(GoneCase{"volume_off", true, Gone::ColliderOff},
                                           GoneCase{"volume_inactive", true, Gone::ObjectInactive},
                                           GoneCase{"volume_destroyed", true, Gone::ObjectDestroyed},
                                           GoneCase{"volume_collider_destroyed", true, Gone::ColliderDestroyed},
                                           GoneCase{"visitor_off", false, Gone::ColliderOff},
                                           GoneCase{"visitor_inactive", false, Gone::ObjectInactive},
                                           GoneCase{"visitor_destroyed", false, Gone::ObjectDestroyed},
                                           GoneCase{"visitor_collider_destroyed", false,
                                                    Gone::ColliderDestroyed}),
                         [](const auto& info) { return std::string(info.param.name); });

// A collider in a child object counts for the body above it: both objects hear.
// A volume carried past things by its body: it hears each thing from the step its box first
// reaches it to the step it has passed, whatever else in the world the thing is.
TEST(Triggers, MovingVolumeMeetsStaticSolidsVolumesAndBodiesOnItsWay) {
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& volume = s.box("volume", {0, 0, 0}, {1, 1, 1}, Body::Kinematic, true);
  volume.addComponent<Mover>().velocity = {10.f, 0.f, 0.f};  // 0.2 m a step
  s.box("wall", {10, 0, 0}, {1, 4, 4});
  s.box("stop", {20, 0, 0}, {1, 4, 4}, Body::None, true);
  s.box("parked", {30, 0, 0}, {1, 4, 4}, Body::Kinematic);
  // 200 steps of 0.2 m take the volume to x = 40, past the last thing, whose overlap ends at x =
  // 31. The things stand 10 m apart, so it touches one at a time.
  s.steps(200);
  const auto& log = PhysicsScene::rec(volume).log;
  for (const char* name : {"wall", "stop", "parked"}) {
    SCOPED_TRACE(name);
    const float at = name == std::string("wall") ? 10.f : name == std::string("stop") ? 20.f : 30.f;
    std::uint64_t enter = 0, exit = 0;
    int stays = 0;
    for (const auto& e : log) {
      if (e.what == std::string("enter:") + name) enter = e.step;
      if (e.what == std::string("exit:") + name) exit = e.step;
      stays += e.what == std::string("stay:") + name;
    }
    // The boxes touch while the volume's centre is within 1 m of the thing's: 10 steps.
    const auto first = static_cast<std::uint64_t>(std::ceil((at - 1.f) / 0.2f - 1e-3f));
    // For the wall, (10 - 1) / 0.2 gives step 45 for the enter and 56 for the exit; for "stop" 95
    // and 106, for "parked" 145 and 156. The small amount taken off before rounding up keeps a
    // float result just above 45 from becoming 46.
    EXPECT_NEAR(static_cast<double>(enter), static_cast<double>(first), 1.0);
    EXPECT_NEAR(static_cast<double>(exit), static_cast<double>(first + 11), 1.0);
    // Eleven rather than ten, since the positions at both ends of the 2 m stretch count as
    // touching. It equals exit minus enter, as the enter's own step brings a stay too.
    EXPECT_NEAR(stays, 11, 1);
  }
}

// A collider in a child object counts for the body above it. The car's body sits at x = 10,
// outside the volume, and has no collider of its own, so what the car hears can come only through
// the nose.
TEST(Triggers, ChildColliderReportsToItsBodyToo) {
  PhysicsScene s;
  auto& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, Body::None, true);
  auto& car = s.scene().createObject("car");
  car.transform().setPosition({10, 0, 0});
  car.addComponent<eng::Rigidbody>(1.f, true);
  auto& carRec = car.addComponent<Recorder>();
  auto& nose = s.scene().createObject("nose", &car);
  // Local -10 under a car at x = 10 puts the nose at the world origin, in the middle of the
  // volume.
  nose.transform().setLocalPosition({-10, 0, 0});
  nose.addComponent<eng::BoxCollider>(glm::vec3(1.f), glm::vec3(0.f), true);
  auto& noseRec = nose.addComponent<Recorder>();
  s.steps(2);
  EXPECT_EQ(carRec.count("enter:volume"), 1);
  EXPECT_EQ(noseRec.count("enter:volume"), 1);
  // The volume is handed the collider that touched it, so it logs the child's name and not the
  // car's.
  EXPECT_EQ(PhysicsScene::rec(volume).count("enter:nose"), 1);
  EXPECT_EQ(nose.getComponent<eng::BoxCollider>()->attachedRigidbody(), car.getComponent<eng::Rigidbody>());
}

TEST(Triggers, SwitchingToTriggerEndsTheContactAndStartsAnOverlap) {
  PhysicsScene s;
  auto& floor = s.box("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& crate = s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  s.steps(10);
  Recorder& floorRec = PhysicsScene::rec(floor);
  ASSERT_EQ(floorRec.count("hit:crate"), 1);
  // Flipping the flag changes the kind of the pair while the boxes still touch. The solid contact
  // has to be closed with its own exit callback, and the overlap opened, within a single step.
  crate.getComponent<eng::BoxCollider>()->setTrigger(true);
  s.steps(1);
  EXPECT_EQ(floorRec.count("part:crate"), 1);
  EXPECT_EQ(floorRec.count("enter:crate"), 1);
  // Nothing holds it up any more.
  s.steps(25);
  // Half a second of free fall is about 1.2 m, which takes the centre from 0.5 to well below the
  // floor's top at y = 0.
  EXPECT_LT(crate.transform().position().y, 0.f);
}

TEST(Collisions, ImpactAtSpeedReportsRelativeVelocity) {
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& wall = s.box("wall", {10, 0, 0}, {1, 4, 4});
  auto& crate = s.box("crate", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
  crate.getComponent<eng::Rigidbody>()->setVelocity({8, 0, 0});
  // The crate's front face has 9 m to go, from x = 0.5 to the wall's face at 9.5, which takes
  // about 56 steps at 8 m/s. The rest leaves room for an unwanted second hit to show.
  s.steps(100);
  Recorder& crateRec = PhysicsScene::rec(crate);
  Recorder& wallRec = PhysicsScene::rec(wall);
  ASSERT_EQ(crateRec.count("hit:wall"), 1);
  ASSERT_EQ(wallRec.count("hit:crate"), 1);
  // The other relative to this one, as it was at the impact.
  EXPECT_NEAR(crateRec.hits[0].relativeVelocity.x, -8.f, 0.5f);
  // Each side gets the other's velocity minus its own: 0 - 8 for the crate, 8 - 0 for the wall.
  // The signs are therefore opposite, as are those of the normals.
  EXPECT_NEAR(wallRec.hits[0].relativeVelocity.x, 8.f, 0.5f);
  // Normal from the other body to this one: the wall pushes the crate back along -x.
  EXPECT_LT(crateRec.hits[0].normal.x, -0.9f);
  EXPECT_GT(wallRec.hits[0].normal.x, 0.9f);
  EXPECT_NEAR(crateRec.hits[0].point.x, 9.5f, 0.1f);
  EXPECT_EQ(crateRec.hits[0].otherCollider.get(), wall.getComponent<eng::BoxCollider>());
  // Its own speed into the hit, and the little the impact left of it.
  EXPECT_NEAR(crateRec.hitSpeeds[0], 8.f, 0.1f);
  // The recorder reads this speed inside the enter callback, so it also pins that the callback
  // comes after the step has resolved the impact.
  EXPECT_LT(crateRec.speedsAfter[0], 1.f);
}

TEST(Collisions, RestingBodyHearsOneEnterThenStaysAndIdleBodiesHearNothing) {
  PhysicsScene s;
  s.box("floor", {0, -0.5f, 0}, {40, 1, 40});
  auto& crate = s.box("crate", {0, 2, 0}, {1, 1, 1}, Body::Dynamic);
  auto& lone = s.box("lone", {15, 20, 0}, {1, 1, 1}, Body::Dynamic);
  // With no gravity and nothing near it, this one hangs in the air and touches nothing for the
  // whole run.
  lone.getComponent<eng::Rigidbody>()->setUseGravity(false);
  auto& parked = s.box("parked", {-10, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
  s.steps(200);
  Recorder& crateRec = PhysicsScene::rec(crate);
  EXPECT_EQ(crateRec.count("hit:floor"), 1);
  EXPECT_EQ(crateRec.count("part:floor"), 0);
  // The 1.5 m fall takes about 28 of the 200 steps, leaving some 170 at rest. The bound demands a
  // stay in nearly all of them, so a settled crate has to go on reporting its contact.
  EXPECT_GT(crateRec.count("touch:floor"), 150);
  // It fell 1.5 m before landing.
  EXPECT_NEAR(glm::length(crateRec.hits[0].relativeVelocity), std::sqrt(2 * 9.81f * 1.5f), 0.6f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(PhysicsScene::rec(lone).log.empty());
  // A kinematic body resting on a static one is not a contact.
  EXPECT_TRUE(PhysicsScene::rec(parked).log.empty());
}

// Takes one body through falling, held, moved by code and released, to show that each switch takes
// hold without a jump in position.
TEST(Bodies, KinematicSwitchingHoldsFollowsAndReleases) {
  PhysicsScene s;
  auto& crate = s.box("crate", {0, 10, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *crate.getComponent<eng::Rigidbody>();
  s.steps(25);  // half a second of falling
  const float fallen = crate.transform().position().y;
  EXPECT_NEAR(fallen, 10.f - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_LT(rb.velocity().y, -4.f);

  rb.setKinematic(true);
  s.steps(25);
  // Becoming kinematic stops the body where it is: neither gravity nor the speed of nearly 5 m/s
  // it had may carry it any further.
  EXPECT_FLOAT_EQ(crate.transform().position().y, fallen);
  EXPECT_NEAR(rb.speed(), 0.f, 1e-4f);
  // Code moves it; its velocity is how fast it moved.
  auto& mover = crate.addComponent<Mover>();
  mover.velocity = {3, 0, 0};
  s.steps(10);
  EXPECT_NEAR(rb.velocity().x, 3.f, 0.01f);
  EXPECT_FLOAT_EQ(crate.transform().position().y, fallen);
  mover.velocity = {0, 0, 0};
  // A step without movement brings the velocity, which is measured from how far code moved the
  // body, back to zero before the release.
  s.steps(1);

  rb.setKinematic(false);
  s.steps(25);
  // The released body falls about 1.2 m in 25 steps. The Mover is still attached but now adds
  // nothing.
  EXPECT_LT(crate.transform().position().y, fallen - 1.f);
}

// A body let go where it stands on the ground (a passenger stepping off the bus) stands on it:
// it is paired with the ground afresh, since its box never leaves the ground's, which is when
// Bullet pairs. Held again, it meets the ground no more.
TEST(Bodies, ABodyLetGoWhereItStandsStaysOnTheGround) {
  PhysicsScene s;
  s.box("ground", {0, -0.5f, 0}, {20, 1, 20});
  s.box("ball", {4, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);  // free and near: the crate is never parked
  auto& crate = s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
  auto& rb = *crate.getComponent<eng::Rigidbody>();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    s.steps(5);
    PhysicsScene::rec(crate).log.clear();
    s.steps(5);
    EXPECT_EQ(PhysicsScene::rec(crate).count("touch:ground"), 0) << "a kinematic body meets no static one";
    rb.setKinematic(false);
    s.steps(50);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(PhysicsScene::rec(crate).count("touch:ground"), 0);
    rb.setKinematic(true);
  }
}

TEST(Bodies, KinematicBodyPushesDynamicOne) {
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& pusher = s.box("pusher", {-3, 0, 0}, {2, 2, 2}, Body::Kinematic);
  pusher.addComponent<Mover>().velocity = {4, 0, 0};
  auto& crate = s.box("crate", {1, 0, 0}, {1, 1, 1}, Body::Dynamic);
  s.steps(100);  // the pusher ends at x = 5
  // The pusher's front face ends at x = 6 and the crate is half a metre deep from its centre, so a
  // crate that was really pushed ends at about 6.5 or beyond.
  EXPECT_GT(crate.transform().position().x, 5.9f);
  // The collision must not hold a kinematic body back: 4 m/s for 2 s is exactly 8 m, from -3 to 5.
  EXPECT_NEAR(pusher.transform().position().x, 5.f, 1e-3f);
}

TEST(Bodies, CodeMovingADynamicBodyTeleportsItAndKeepsItsVelocity) {
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& crate = s.box("crate", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
  auto& rb = *crate.getComponent<eng::Rigidbody>();
  rb.setVelocity({0, 0, 2});
  s.steps(50);
  EXPECT_NEAR(crate.transform().position().z, 2.f, 1e-3f);
  // Puts z back to 0 as well, so the next second at 2 m/s must bring it to z = 2 again. That shows
  // the velocity outlived the teleport.
  crate.transform().setPosition({100, 0, 0});
  s.steps(50);
  EXPECT_NEAR(crate.transform().position().x, 100.f, 1e-3f);
  EXPECT_NEAR(crate.transform().position().z, 2.f, 1e-3f);
  EXPECT_NEAR(rb.velocity().z, 2.f, 1e-3f);
}

TEST(Bodies, FrozenRotationAndDisabledGravity) {
  PhysicsScene s;
  s.box("floor", {0, -0.5f, 0}, {40, 1, 40});
  // A box dropped on its edge tips over unless its rotation is frozen.
  auto& tipping = s.box("tipping", {-5, 3, 0}, {1, 1, 1}, Body::Dynamic);
  auto& frozen = s.box("frozen", {5, 3, 0}, {1, 1, 1}, Body::Dynamic);
  const glm::quat tilt = glm::angleAxis(glm::radians(40.f), glm::vec3(0, 0, 1));
  tipping.transform().setRotation(tilt);
  frozen.transform().setRotation(tilt);
  frozen.getComponent<eng::Rigidbody>()->setFreezeRotation(true);
  auto& floating = s.box("floating", {0, 5, 10}, {1, 1, 1}, Body::Dynamic);
  floating.getComponent<eng::Rigidbody>()->setUseGravity(false);
  s.steps(150);
  // The absolute value is needed because q and -q are the same rotation. A dot product of 0.9999
  // allows a turn of about 1.6 degrees; the 0.99 below asks for more than about 16.
  EXPECT_GT(std::abs(glm::dot(frozen.transform().rotation(), tilt)), 0.9999f);
  EXPECT_LT(std::abs(glm::dot(tipping.transform().rotation(), tilt)), 0.99f);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5.f);
}

// Same inputs, same steps: bit-identical results.
TEST(Bodies, RunsAreDeterministic) {
  // Builds a fresh engine per call, so the second run starts without anything left from the first.
  // The crates are tilted and stacked off centre to give many contacts, where a difference in
  // solving order would soon show.
  auto run = [] {
    PhysicsScene s;
    s.box("floor", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<eng::SceneObject*> crates;
    for (int i = 0; i < 6; ++i) {
      auto& c = s.box("c" + std::to_string(i), {0.3f * i, 1.f + 1.1f * i, 0.2f * i}, {1, 1, 1}, Body::Dynamic);
      c.transform().setRotation(glm::angleAxis(0.3f * i, glm::normalize(glm::vec3(1, 2, 3))));
      crates.push_back(&c);
    }
    s.steps(150);
    std::vector<float> out;
    for (auto* c : crates) {
      const glm::vec3 p = c->transform().position();
      const glm::quat q = c->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compares bits, not values: there is no tolerance, and even 0.0 against -0.0 would count as a
  // difference.
  EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
}

TEST(World, SceneReplacementEmptiesTheWorld) {
  PhysicsScene s;
  s.engine.registerScene("Full", [](eng::Scene& scene) {
    for (int i = 0; i < 5; ++i) {
      auto& o = scene.createObject("o");
      o.transform().setPosition({3.f * i, 1, 0});
      o.addComponent<eng::Rigidbody>(2.f);
      o.addComponent<eng::BoxCollider>(glm::vec3(1.f));
    }
  });
  s.engine.loadScene("Full");
  s.steps(5);
  EXPECT_EQ(s.physics.bodyCount(), 5u);
  EXPECT_EQ(s.physics.colliderCount(), 5u);
  // "T" is the empty scene registered by the fixture. Steps are run before counting, to let the
  // requested change of scene take place.
  s.engine.loadSceneAsync("T");
  s.steps(2);
  EXPECT_EQ(s.physics.bodyCount(), 0u);
  EXPECT_EQ(s.physics.colliderCount(), 0u);
}

TEST(World, RaycastHitsSolidsAndSkipsTriggersUnlessAsked) {
  PhysicsScene s;
  s.box("volume", {0, 0, 5}, {2, 2, 2}, Body::None, true);
  auto& wall = s.box("wall", {0, 0, 10}, {4, 4, 1});
  s.steps(1);
  // The ray passes through the volume, which fills z = 4 to 6, and stops at the wall's near face,
  // 10 - 0.5 = 9.5. With triggers included, the volume's face at 4 comes first.
  auto hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 50.f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider.get(), wall.getComponent<eng::BoxCollider>());
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
  auto withTriggers = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 50.f, true);
  ASSERT_TRUE(withTriggers.has_value());
  EXPECT_NEAR(withTriggers->distance, 4.f, 1e-3f);
  EXPECT_FALSE(s.physics.raycast({0, 0, 0}, {0, 0, -1}, 50.f).has_value());
}

// The step skips the trees of static solids whose root saw no change: a move anywhere in a
// tree (its root, a middle object, a new parent) must still carry the solid with it.
TEST(World, StaticSolidsFollowEveryMoveOfTheirTree) {
  PhysicsScene s;
  eng::SceneObject& block = s.scene().createObject("block");
  eng::SceneObject& row = s.scene().createObject("row", &block);
  eng::SceneObject& other = s.scene().createObject("other");
  auto& wall = s.box("wall", {0, 0, 10}, {4, 4, 1});
  wall.transform().setParent(&row.transform());
  // Runs a step first so that the world takes in the move just made. A miss gives -1, which
  // matches none of the expected distances.
  auto distanceAhead = [&] {
    s.steps(1);
    auto hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 50.f);
    return hit ? hit->distance : -1.f;
  };
  EXPECT_NEAR(distanceAhead(), 9.5f, 1e-3f);
  struct Move {
    const char* what;
    std::function<void()> make;
    float distance;
  };
  // The moves build on one another, so their order matters. The wall keeps a local z of 10
  // throughout, and its near face lies 0.5 m before its centre. After the first two it stands at 5
  // - 2 + 10 = 13, seen at 12.5. The `false` in the reparenting keeps the local position, so under
  // `other` at 30 it lands at 40, seen at 39.5.
  const Move moves[] = {
      {"the root", [&] { block.transform().setLocalPosition({0, 0, 5}); }, 14.5f},
      {"the middle", [&] { row.transform().setLocalPosition({0, 0, -2}); }, 12.5f},
      {"another root, untouched tree", [&] { other.transform().setLocalPosition({0, 0, 30}); }, 12.5f},
      {"to a new parent", [&] { wall.transform().setParent(&other.transform(), false); }, 39.5f},
      {"the new parent", [&] { other.transform().setLocalPosition({0, 0, 20}); }, 29.5f},
      {"the old root, no longer its tree", [&] { block.transform().setLocalPosition({0, 0, 0}); }, 29.5f},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    m.make();
    EXPECT_NEAR(distanceAhead(), m.distance, 1e-3f);
  }
}

}  // namespace

namespace {

// Leans on its body with a steady sideways force.
class Lean : public eng::ComponentOf<Lean> {
 public:
  glm::vec3 force{0.f};
  // Applied anew in every step to keep the push steady. The object must have a Rigidbody, as the
  // pointer is used unchecked.
  void fixedUpdate() override { object().getComponent<eng::Rigidbody>()->addForce(force); }
};

// A contact that lasts while its touching points keep moving must stay one contact, not break up
// into a string of hits.
TEST(Collisions, ScrapingAlongAWallIsOneContact) {
  PhysicsScene s;
  s.box("floor", {0, -0.5f, 50}, {10, 1, 120});
  auto& wall = s.box("wall", {2.5f, 1.5f, 50}, {1, 3, 120});
  auto& crate = s.box("crate", {1.4f, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  // Without this, friction at the wall could spin the crate and lift it off, ending the contact
  // for real.
  crate.getComponent<eng::Rigidbody>()->setFreezeRotation(true);
  // The crate's side starts 0.1 m from the wall's face at x = 2, so 0.5 m/s closes the gap in
  // about ten steps. Even unslowed, 12 m/s for 6 s is 72 m, short of the end of the floor and wall
  // at z = 110.
  crate.getComponent<eng::Rigidbody>()->setVelocity({0.5f, 0, 12});
  crate.addComponent<Lean>().force = {3.f, 0.f, 0.f};
  s.steps(300);
  EXPECT_GT(crate.transform().position().z, 20.f) << "slid along";
  EXPECT_EQ(PhysicsScene::rec(crate).count("hit:wall"), 1);
  EXPECT_EQ(PhysicsScene::rec(wall).count("hit:crate"), 1);
}

}  // namespace
