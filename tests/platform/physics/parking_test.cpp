// Bodies that only follow their transforms (kinematic ones, and dynamic ones that code moves
// every step, like traffic) are parked while far from every free body. These tests pin what
// parking must not change: contacts, velocities and rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "physics_fixture.h"
#include "platform/physics/world_impl.h"

using physics_test::Body;
using physics_test::PhysicsScene;
using physics_test::Recorder;

namespace {

// Puts its object where a steady drive from `start` at `velocity` has taken it, every physics
// step, and gives a dynamic body that velocity, as a path follower does.
class Driver : public eng::ComponentOf<Driver> {
 public:
  glm::vec3 start{0.f}, velocity{0.f};
  void fixedUpdate() override {
    transform().setPosition(start + velocity * static_cast<float>(steps_++) * time().deltaTime());
    object().getComponent<eng::Rigidbody>()->setVelocity(velocity);
  }

 private:
  int steps_ = 0;
};

const eng::detail::BodyRecord& recordOf(PhysicsScene& s, const eng::SceneObject& o) {
  const auto* rb = o.getComponent<eng::Rigidbody>();
  for (const auto& b : s.physics.impl().bodies) {
    if (b->alive && b->component == rb) return *b;
  }
  throw std::runtime_error("no record");
}

struct CarCase {
  const char* name;
  Body body;
};
const CarCase kCars[] = {{"kinematic", Body::Kinematic}, {"driven dynamic", Body::Dynamic}};

/// A free crate resting on a long floor and a car 80 m off, driven towards it at 10 m/s along
/// +x just clear of the floor (gravity pulls a dynamic car off its line each step, so code
/// moves it every step, as with traffic).
struct Approach {
  PhysicsScene s;
  eng::SceneObject* crate = nullptr;
  eng::SceneObject* car = nullptr;
  explicit Approach(Body carBody) {
    s.box("floor", {0, -0.5f, 0}, {400, 1, 10});
    crate = &s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    car = &s.box("car", {-80, 0.85f, 0}, {2, 1.5f, 4}, carBody);
    auto& d = car->addComponent<Driver>();
    d.start = {-80, 0.85f, 0};
    d.velocity = {10, 0, 0};
  }
};

// Far off, the car costs Bullet nothing: asleep to it, its broadphase box left where it was,
// yet its velocity reads right and it stands where its code put it. Coming near, it wakes in
// time to hit the crate at full speed.
TEST(Parking, FarBodyIsLeftAloneAndWakesInTimeToHit) {
  for (const CarCase& c : kCars) {
    SCOPED_TRACE(c.name);
    Approach a(c.body);
    a.s.steps(5);
    const auto& car = recordOf(a.s, *a.car);
    ASSERT_TRUE(car.parked);
    EXPECT_EQ(car.body->getActivationState(), ISLAND_SLEEPING);
    const btVector3 boxBefore = car.body->getBroadphaseHandle()->m_aabbMin;
    a.s.steps(50);  // 10 m on, still some 65 m away
    EXPECT_TRUE(car.parked);
    EXPECT_EQ(car.body->getBroadphaseHandle()->m_aabbMin, boxBefore);
    EXPECT_NEAR(a.car->getComponent<eng::Rigidbody>()->velocity().x, 10.f, 0.01f);
    EXPECT_NEAR(a.car->transform().position().x, -80.f + 0.2f * 54, 1e-3f);
    EXPECT_NEAR(a.car->transform().position().y, 0.85f, 1e-4f);

    a.s.steps(400);
    EXPECT_FALSE(car.parked);
    Recorder& crate = PhysicsScene::rec(*a.crate);
    ASSERT_EQ(crate.count("hit:car"), 1);
    const auto hit = std::find_if(crate.hits.begin(), crate.hits.end(), [](const eng::Collision& h) { return h.other->name() == "car"; });
    EXPECT_NEAR(hit->relativeVelocity.x, 10.f, 0.5f);
    EXPECT_GT(hit->normal.x, 0.9f) << "pushed from behind, along +x";
    EXPECT_GT(a.crate->transform().position().x, 5.f) << "and shoved on ahead of the car";
  }
}

// A ray finds a parked car where it is now, not where Bullet last boxed it.
TEST(Parking, RayHitsParkedBodyWhereItIsNow) {
  for (const CarCase& c : kCars) {
    SCOPED_TRACE(c.name);
    Approach a(c.body);
    a.s.steps(55);  // 10 m on from where it parked
    ASSERT_TRUE(recordOf(a.s, *a.car).parked);
    const float x = a.car->transform().position().x;
    auto down = [&](float atX) { return a.s.physics.raycast({atX, 10, 0}, {0, -1, 0}, 20.f); };
    const auto floor = a.s.scene().find("floor")->getComponent<eng::BoxCollider>();
    const auto old = down(-79.f);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->collider.get(), floor) << "only the floor where it started";
    const auto hit = down(x);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.get(), a.car->getComponent<eng::BoxCollider>());
    EXPECT_NEAR(hit->distance, 10.f - 1.6f, 0.02f);
  }
}

// Traffic held at a red and let go: a car parked far off is turned kinematic and back where it
// stands. It never counts as free (a free one would wake the queue behind it), and Bullet's tree
// keeps its box: a box filed anew among the static ones sets Bullet re-sorting them all for
// some hundred steps.
TEST(Parking, TrafficHeldAndLetGoStaysParkedWhereBulletFiledIt) {
  PhysicsScene s;
  for (int i = 0; i < 40; ++i) s.box("kerb " + std::to_string(i), {i * 5.f, -0.5f, 30.f}, {4, 1, 1});
  s.box("floor", {0, -0.5f, 0}, {400, 1, 10});
  s.box("crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  auto drive = [&](const char* name, float x) -> eng::SceneObject& {
    auto& car = s.box(name, {x, 0.85f, 0}, {2, 1.5f, 4}, Body::Dynamic);
    auto& d = car.addComponent<Driver>();
    d.start = {x, 0.85f, 0};
    d.velocity = {2, 0, 0};
    return car;
  };
  eng::SceneObject& front = drive("front", -80.f);
  eng::SceneObject& behind = drive("behind", -90.f);
  s.steps(80);
  const auto& held = recordOf(s, front);
  const auto& queued = recordOf(s, behind);
  ASSERT_TRUE(held.parked);
  ASSERT_TRUE(queued.parked);
  const btBroadphaseProxy* proxy = held.body->getBroadphaseHandle();
  auto& broadphase = s.physics.impl().broadphase;
  ASSERT_EQ(broadphase.m_fixedleft, 0) << "the static boxes settled";

  auto& rb = *front.getComponent<eng::Rigidbody>();
  // Held (its path paused, its body kinematic) or let go, for ten steps.
  auto hold = [&](bool on) {
    front.getComponent<Driver>()->setEnabled(!on);
    rb.setKinematic(on);
  };
  auto tenStepsAllParked = [&] {
    for (int i = 0; i < 10; ++i) {
      s.steps(1);
      EXPECT_TRUE(held.parked && queued.parked);
      EXPECT_EQ(broadphase.m_fixedleft, 0);
    }
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    hold(true);
    tenStepsAllParked();
    EXPECT_NEAR(rb.speed(), 0.f, 1e-4f);
    hold(false);
    tenStepsAllParked();
    EXPECT_EQ(held.body->getBroadphaseHandle(), proxy);
    EXPECT_NEAR(rb.velocity().x, 2.f, 0.01f);
  }
}

// A body that code teleported once is not carried along: it stays free and meets the wall at
// once, even with nothing else near.
TEST(Parking, BodyMovedOnceStaysFree) {
  PhysicsScene s;
  s.physics.setGravity({0, 0, 0});
  auto& wall = s.box("wall", {100, 0, 0}, {1, 4, 4});
  auto& crate = s.box("crate", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
  s.steps(2);
  crate.transform().setPosition({98, 0, 0});
  crate.getComponent<eng::Rigidbody>()->setVelocity({20, 0, 0});
  s.steps(10);
  EXPECT_FALSE(recordOf(s, crate).parked);
  EXPECT_EQ(PhysicsScene::rec(wall).count("hit:crate"), 1);
  EXPECT_LT(crate.transform().position().x, 99.5f);
}

}  // namespace
