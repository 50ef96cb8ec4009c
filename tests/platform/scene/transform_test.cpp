#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace {

// The world pose worked out from the local values up the hierarchy on every call, as the
// transform did before it kept a cache. Cached answers must equal it exactly.
struct Pose {
  glm::mat4 toWorld;
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};

Pose composed(const eng::Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.f), t.localScale());
  if (!t.parent()) return {local, t.localPosition(), t.localRotation(), t.localScale()};
  const Pose up = composed(*t.parent());
  return {up.toWorld * local, glm::vec3(up.toWorld * glm::vec4(t.localPosition(), 1.f)),
          glm::normalize(up.rotation * t.localRotation()), up.scale * t.localScale()};
}

void expectComposed(const eng::SceneObject& o) {
  SCOPED_TRACE(o.name());
  const eng::Transform& t = o.transform();
  const Pose want = composed(t);
  EXPECT_EQ(t.localToWorld(), want.toWorld);
  EXPECT_EQ(t.position(), want.position);
  EXPECT_EQ(t.rotation(), want.rotation);
  EXPECT_EQ(t.lossyScale(), want.scale);
  const glm::vec3 probe{1.5f, -2.f, 3.25f};
  EXPECT_EQ(t.transformPoint(probe), glm::vec3(want.toWorld * glm::vec4(probe, 1.f)));
  EXPECT_EQ(t.inverseTransformPoint(probe), glm::vec3(glm::inverse(want.toWorld) * glm::vec4(probe, 1.f)));
}

// a > b > c > d is a deep chain, e a sibling of b, f a root of its own. Every change is made
// after every pose was read (so every cache is fresh), and must show in exactly the objects
// it moves: their answers follow, their pose stamps rise, and nobody else's do.
TEST(TransformCache, AnswersFollowEveryChangeAndOnlyWhereItMoves) {
  eng::Engine engine;
  eng::Scene& s = engine.scene();
  eng::SceneObject& a = s.createObject("a");
  eng::SceneObject& b = s.createObject("b", &a);
  eng::SceneObject& c = s.createObject("c", &b);
  eng::SceneObject& d = s.createObject("d", &c);
  eng::SceneObject& e = s.createObject("e", &a);
  eng::SceneObject& f = s.createObject("f");
  const std::vector<eng::SceneObject*> all{&a, &b, &c, &d, &e, &f};
  a.transform().setPosition({10.f, 0.f, -4.f});
  b.transform().setLocalEulerAngles({0.f, 30.f, 0.f});
  c.transform().setLocalPosition({0.f, 1.f, 2.f});
  d.transform().setLocalScale({1.f, 2.f, 0.5f});
  f.transform().setEulerAngles({10.f, 200.f, 5.f});

  struct Change {
    const char* what;
    std::function<void()> make;
    std::set<const eng::SceneObject*> moved;
  };
  const Change changes[] = {
      {"local position in the middle", [&] { b.transform().setLocalPosition({3.f, 0.f, 1.f}); }, {&b, &c, &d}},
      {"local rotation", [&] { c.transform().setLocalRotation(glm::quat(glm::vec3(0.3f, 0.1f, 0.f))); }, {&c, &d}},
      {"uneven scale at the root", [&] { a.transform().setLocalScale({2.f, 1.f, 3.f}); }, {&a, &b, &c, &d, &e}},
      {"world position of a leaf", [&] { d.transform().setPosition({-1.f, 5.f, 7.f}); }, {&d}},
      {"world rotation under turned parents", [&] { c.transform().setEulerAngles({0.f, 95.f, 0.f}); }, {&c, &d}},
      {"root moved", [&] { a.transform().translate({0.f, 0.f, 6.f}); }, {&a, &b, &c, &d, &e}},
      {"look at", [&] { e.transform().lookAt({0.f, 3.f, 0.f}); }, {&e}},
      {"subtree to another root, world kept", [&] { c.transform().setParent(&f.transform()); }, {&c, &d}},
      {"new parent moved", [&] { f.transform().setLocalPosition({0.f, 0.f, 20.f}); }, {&f, &c, &d}},
      {"old parent moved", [&] { b.transform().rotate({0.f, 15.f, 0.f}); }, {&b}},
      {"back, local values kept", [&] { c.transform().setParent(&b.transform(), false); }, {&c, &d}},
      {"detached", [&] { c.transform().setParent(nullptr); }, {&c, &d}},
      {"under the sibling", [&] { c.transform().setParent(&e.transform()); }, {&c, &d}},
      {"leaf's own euler", [&] { d.transform().setLocalEulerAngles({0.f, 0.f, 40.f}); }, {&d}},
      {"two changes before one read", [&] {
         a.transform().setLocalPosition({1.f, 1.f, 1.f});
         c.transform().setLocalPosition({0.f, 0.f, 9.f});
       }, {&a, &b, &c, &d, &e}},
  };
  for (eng::SceneObject* o : all) expectComposed(*o);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    std::vector<std::uint64_t> before, treeBefore;
    for (const eng::SceneObject* o : all) before.push_back(o->transform().poseStamp());
    for (const eng::SceneObject* o : all) treeBefore.push_back(o->transform().subtreeStamp());
    const glm::vec3 worldOfC = c.transform().position();
    change.make();
    for (std::size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(all[i]->name());
      if (change.moved.count(all[i])) {
        EXPECT_GT(all[i]->transform().poseStamp(), before[i]);
      } else {
        EXPECT_EQ(all[i]->transform().poseStamp(), before[i]);
      }
      // A root's subtree stamp rises exactly when something in its tree (as it is now) moved.
      const eng::Transform& top = all[i]->transform();
      if (top.parent()) continue;
      const bool treeMoved = std::any_of(change.moved.begin(), change.moved.end(), [&](const eng::SceneObject* m) {
        return &m->transform() == &top || m->transform().isChildOf(top);
      });
      if (treeMoved) {
        EXPECT_GT(top.subtreeStamp(), treeBefore[i]);
      } else {
        EXPECT_EQ(top.subtreeStamp(), treeBefore[i]);
      }
    }
    for (eng::SceneObject* o : all) expectComposed(*o);
    if (std::string(change.what) == "subtree to another root, world kept") {
      EXPECT_LT(glm::distance(c.transform().position(), worldOfC), 1e-4f);
    }
  }
}

TEST(TransformCache, ObjectsMadeCopiedAndDestroyedUnderCachedParents) {
  eng::Engine engine;
  eng::Scene& s = engine.scene();
  eng::SceneObject& root = s.createObject("root");
  root.transform().setPosition({4.f, 0.f, 0.f});
  root.transform().setEulerAngles({0.f, 90.f, 0.f});
  eng::SceneObject& arm = s.createObject("arm", &root);
  arm.transform().setLocalPosition({0.f, 0.f, 2.f});
  expectComposed(arm);

  // Made under a parent whose cache is fresh.
  eng::SceneObject& hand = s.createObject("hand", &arm);
  hand.transform().setLocalPosition({1.f, 0.f, 0.f});
  expectComposed(hand);

  // A copy of the arm, placed elsewhere: its child reads its new place, not the original's.
  eng::SceneObject& copy = s.instantiate(arm, glm::vec3(0.f, 0.f, 30.f));
  ASSERT_EQ(copy.transform().childCount(), 1);
  expectComposed(*copy.child(0));
  EXPECT_GT(glm::distance(copy.child(0)->transform().position(), hand.transform().position()), 20.f);

  // Destroying the arm leaves the root and the copy answering.
  s.destroy(arm);
  engine.tick(1.0 / 60);
  EXPECT_EQ(root.transform().childCount(), 0);
  root.transform().setPosition({0.f, 9.f, 0.f});
  expectComposed(root);
  expectComposed(*copy.child(0));
}

// Headings alone and unturned objects take short cuts; they must give what the whole working
// gives, to the bit, or the scenes would drift from their recorded runs.
TEST(TransformEuler, ShortCutsGiveWhatTheWholeWorkingGives) {
  const glm::vec3 cases[] = {{0.f, 0.f, 0.f},   {0.f, 37.f, 0.f},    {0.f, -10.f, 0.f}, {0.f, 359.9f, 0.f},
                             {0.f, 180.f, 0.f}, {12.f, 0.f, 7.f},    {0.f, 25.f, 3.f},  {4.f, 25.f, 0.f},
                             {30.f, 200.f, -15.f}, {89.9995f, 40.f, 0.f}, {-90.f, 10.f, 0.f}};
  for (const glm::vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    const glm::vec3 r = glm::radians(e);
    const glm::quat whole = glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                           glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
    const glm::quat q = eng::Transform::quatFromEuler(e);
    EXPECT_EQ(q, whole);
    EXPECT_EQ(eng::Transform::headingFromQuat(q), eng::Transform::eulerFromQuat(q).y);
  }
  EXPECT_EQ(eng::Transform::eulerFromQuat(glm::quat(1.f, 0.f, 0.f, 0.f)), glm::vec3(0.f));
  // Next to unturned is not unturned.
  EXPECT_NEAR(eng::Transform::eulerFromQuat(glm::angleAxis(glm::radians(1.f), glm::vec3(0, 0, 1))).z, 1.f, 1e-4f);
}

}  // namespace
