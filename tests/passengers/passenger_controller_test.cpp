// The walker's rules: what each waypoint index does, the debounce of the walk in, the walk out
// and the choice of a drop place, and what a copy takes over.
#include <cmath>
#include <set>

#include "stop_fixture.h"

namespace passenger_test {
namespace {

using game::PassengerController;

float aniSpeed(eng::SceneObject& figure) {
  return figure.getComponent<eng::AnimationController>()->getFloat(PassengerController::kAniSpeed);
}
float heading(eng::SceneObject& figure) { return figure.transform().eulerAngles().y; }

// Without a physics world the bodies stay where code puts them: only the walker and the walk
// clip move the figure.
class WalkerRules : public StopWorld {
 protected:
  WalkerRules() : StopWorld(false) {}

  /// A five-point route whose every point is `target`.
  Objects routeTo(glm::vec3 target) {
    Objects route;
    for (int i = 0; i < 5; ++i) route.push_back(waypoint("W" + std::to_string(i), target).handle());
    return route;
  }
};

struct WalkInCase {
  int index;
  float ani;
  bool steps;   // the walker moves it toward the waypoint (rises toward the raised point)
  bool inBus;   // kinematic, no gravity, trigger collider
};

TEST_F(WalkerRules, WalkInByWaypointIndex) {
  const WalkInCase cases[] = {
      {0, 0.3f, false, false}, {1, 0.6f, true, true}, {2, 0.3f, true, false},
      {3, 0.6f, true, false},  {4, 0.3f, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    auto& p = figure("P", {0.f, 0.85f, 0.f}, 90.f);
    auto& w = game::walkerOf(p);
    const glm::vec3 target{0.f, 3.f, 10.f};
    frames(1);  // started
    w.MovementTowardbus(routeTo(target));
    w.currentWaypoint = c.index;
    frames(60);

    EXPECT_FLOAT_EQ(aniSpeed(p), c.ani);
    EXPECT_LT(headingGap(heading(p), 0.f), 1.f) << "turns to face the waypoint";
    const glm::vec3 pos = p.transform().position();
    // The walk clip carries it forward along its heading in every case.
    EXPECT_GT(pos.z, 0.5f);
    if (c.steps) {
      EXPECT_GT(pos.y, 0.86f);
    } else {
      EXPECT_FLOAT_EQ(pos.y, 0.85f) << "index 0 only turns";
    }
    auto* rb = p.getComponent<eng::Rigidbody>();
    EXPECT_EQ(rb->isKinematic(), c.inBus);
    EXPECT_EQ(rb->useGravity(), !c.inBus);
    EXPECT_EQ(p.getComponent<eng::BoxCollider>()->isTrigger(), c.inBus);
    EXPECT_EQ(w.currentWaypoint, c.index) << "only waypoint entries move the index";
    scene().destroy(p);
    frames(1);
  }
}

TEST_F(WalkerRules, PastTheRouteStandsStillAndIndexSevenSits) {
  auto& standing = figure("Standing", {0.f, 0.85f, 0.f});
  auto& sitting = figure("Sitting", {5.f, 0.85f, 0.f});
  frames(1);
  const Objects route = routeTo({0.f, 0.85f, 10.f});
  game::walkerOf(standing).MovementTowardbus(route);
  game::walkerOf(standing).currentWaypoint = PassengerController::kWaitingInSeat;
  game::walkerOf(sitting).MovementTowardbus(route);
  game::walkerOf(sitting).currentWaypoint = PassengerController::kSitDown;
  frames(2);  // the clip still walks one frame on the value set before the walker ran
  const glm::vec3 before = standing.transform().position();
  frames(30);

  EXPECT_FLOAT_EQ(aniSpeed(standing), 0.f);
  EXPECT_TRUE(near(standing.transform().position(), before, 1e-6f));
  EXPECT_TRUE(game::walkerOf(standing).inSideBus);

  EXPECT_FLOAT_EQ(aniSpeed(sitting), 1.f);
  EXPECT_FALSE(game::walkerOf(sitting).inSideBus);
  EXPECT_FALSE(sitting.getComponent<eng::BoxCollider>()->enabled());
}

TEST_F(WalkerRules, WaypointEntries) {
  auto& p = figure("P", {0.f, 0.85f, 0.f});
  auto& w = game::walkerOf(p);
  auto& wp = waypoint("W", {0.f, 0.85f, 3.f});
  auto& other = scene().createObject("Not a waypoint");
  auto& otherBox = other.addComponent<eng::BoxCollider>(glm::vec3(1.f), glm::vec3(0.f), true);
  auto& wpBox = *wp.getComponent<eng::BoxCollider>();
  frames(1);
  w.MovementTowardbus({wp.handle()});
  w.speed = 0.f;

  // A new figure (timer 1) cannot advance during its first half second.
  seconds(0.3);
  w.onTriggerEnter(wpBox);
  EXPECT_EQ(w.currentWaypoint, 0);
  seconds(0.3);
  w.onTriggerEnter(wpBox);
  EXPECT_EQ(w.currentWaypoint, 1);
  EXPECT_FLOAT_EQ(w.deley, 1.f);
  // A second entry within half a second is dropped for good.
  seconds(0.3);
  w.onTriggerEnter(wpBox);
  seconds(2.0);
  EXPECT_EQ(w.currentWaypoint, 1);
  w.onTriggerEnter(otherBox);
  EXPECT_EQ(w.currentWaypoint, 1) << "only volumes tagged wayPoint count";

  // Walking out, every entry counts, however close together.
  w.inSideBus = false;
  w.outsideBus = true;
  w.currentWaypoint = 4;
  w.onTriggerEnter(wpBox);
  w.onTriggerEnter(wpBox);
  w.onTriggerEnter(wpBox);
  EXPECT_EQ(w.currentWaypoint, 1);

  // Both flags set: up, then down again in the same entry.
  w.inSideBus = true;
  w.deley = 0.f;
  w.onTriggerEnter(wpBox);
  EXPECT_EQ(w.currentWaypoint, 1);
  EXPECT_FLOAT_EQ(w.deley, 1.f);
}

TEST_F(WalkerRules, WalkOutRetracesTheRouteDownToWaypointZero) {
  auto& p = figure("P", {0.f, 0.85f, 0.f});
  auto& w = game::walkerOf(p);
  frames(1);
  const Objects route = routeTo({0.f, 3.f, 10.f});
  w.MovementTowardbus(route);
  w.currentWaypoint = 1;
  frames(1);  // inside the bus: kinematic trigger
  w.inSideBus = false;
  p.getComponent<eng::BoxCollider>()->setEnabled(false);  // as when seated

  w.currentWaypoint = 2;
  w.MovementOutwardFromBus({});
  EXPECT_TRUE(w.outsideBus);
  EXPECT_TRUE(p.getComponent<eng::BoxCollider>()->enabled());
  const float y0 = p.transform().position().y;
  frames(1);
  // Fixed rate 1.5 of the remaining rise per second.
  EXPECT_NEAR(p.transform().position().y - y0, (3.f - y0) * 1.5f / 60.f, 1e-3f);
  EXPECT_TRUE(p.getComponent<eng::Rigidbody>()->isKinematic());

  // Down to waypoint 0 it still passes through things without falling: gravity returns with
  // the solid collider, when the drop place is chosen.
  w.currentWaypoint = 0;
  frames(1);
  auto* rb = p.getComponent<eng::Rigidbody>();
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(rb->useGravity());
  EXPECT_TRUE(p.getComponent<eng::BoxCollider>()->isTrigger());
  EXPECT_FLOAT_EQ(aniSpeed(p), 0.3f);

  // Done walkers do nothing more.
  w.currentWaypoint = PassengerController::kWalkOutDone;
  const glm::vec3 before = p.transform().position();
  const float headingBefore = heading(p);
  frames(1);
  w.IdleAnimation();
  frames(10);
  EXPECT_TRUE(w.outsideBus);
  EXPECT_EQ(w.currentWaypoint, PassengerController::kWalkOutDone);
  EXPECT_FLOAT_EQ(heading(p), headingBefore);
  EXPECT_LT(glm::length(p.transform().position() - before), 0.03f);  // at most the clip's last frame
}

TEST_F(WalkerRules, DropPlaceIsOneOfTheFirstStopsThree) {
  // First stop's places lie east, west and north; a later stop's lie south.
  Objects first, later;
  const glm::vec3 firstAt[3] = {{20.f, 0.85f, 0.f}, {-20.f, 0.85f, 0.f}, {0.f, 0.85f, 20.f}};
  for (int i = 0; i < 3; ++i) {
    first.push_back(waypoint("First " + std::to_string(i), firstAt[i]).handle());
    later.push_back(waypoint("Later " + std::to_string(i), {-1.f + static_cast<float>(i), 0.85f, -20.f}).handle());
  }
  std::vector<eng::SceneObject*> figures;
  for (int i = 0; i < 30; ++i) figures.push_back(&figure("P" + std::to_string(i), {0.f, 0.85f, 0.f}));
  frames(1);
  for (auto* f : figures) {
    auto& w = game::walkerOf(*f);
    w.MovementOutwardFromBus(first);
    w.MovementOutwardFromBus(later);
    w.currentWaypoint = PassengerController::kPickDropPlace;
    f->getComponent<eng::Rigidbody>()->setKinematic(true);
    f->getComponent<eng::BoxCollider>()->setTrigger(true);
  }
  frames(1);

  std::set<int> seen;
  for (auto* f : figures) {
    auto& w = game::walkerOf(*f);
    EXPECT_EQ(w.dropPoints.size(), 6u) << "drops append, never empty";
    EXPECT_EQ(w.currentWaypoint, PassengerController::kWalkOutDone);
    EXPECT_FALSE(w.outsideBus);
    EXPECT_FALSE(f->getComponent<eng::Rigidbody>()->isKinematic());
    EXPECT_FALSE(f->getComponent<eng::BoxCollider>()->isTrigger());
    const float h = heading(*f);
    int match = -1;
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 d = firstAt[i] - glm::vec3(0.f, 0.85f, 0.f);
      if (headingGap(h, glm::degrees(std::atan2(d.x, d.z))) < 2.f) match = i;
    }
    EXPECT_GE(match, 0) << "heading " << h << " faces none of the first stop's places";
    seen.insert(match);
  }
  EXPECT_EQ(seen.size(), 3u) << "all three places get chosen over thirty figures";

  // The clip walks them on for three seconds, then they idle.
  seconds(2.9);
  EXPECT_FLOAT_EQ(aniSpeed(*figures[0]), 0.3f);
  seconds(0.2);
  EXPECT_FLOAT_EQ(aniSpeed(*figures[0]), 0.f);
}

TEST_F(WalkerRules, CopyTakesOverWalkStateOnly) {
  auto& p = figure("P", {0.f, 0.85f, 0.f});
  auto& w = game::walkerOf(p);
  frames(1);
  w.speed = 0.4f;
  w.inSideBus = true;
  w.currentWaypoint = 3;
  w.deley = 0.2f;
  w.dropPoints.push_back(p.handle());
  w.wayPoints.push_back(p.handle());

  auto& copy = scene().instantiate(p, glm::vec3(4.f, 0.85f, 0.f));
  auto& c = game::walkerOf(copy);
  EXPECT_FLOAT_EQ(c.speed, 0.4f);
  EXPECT_TRUE(c.inSideBus);
  EXPECT_FALSE(c.outsideBus);
  EXPECT_EQ(c.currentWaypoint, 3);
  EXPECT_FLOAT_EQ(c.deley, 1.f);
  EXPECT_TRUE(c.dropPoints.empty());
  EXPECT_TRUE(c.wayPoints.empty());
  EXPECT_EQ(c.anim.get(), copy.getComponent<eng::AnimationController>()) << "drives its own clip";
}

}  // namespace
}  // namespace passenger_test
