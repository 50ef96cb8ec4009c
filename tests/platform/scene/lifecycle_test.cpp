/*
 * Runs a real engine through small scenes and checks when component callbacks fire, what
 * activation, destruction, copying and scene loads do to objects, and how transforms hold their
 * world pose. Recorder components append lines such as "a.start" to the fixture's journal, which
 * the tests compare after a tick and clear between phases so that a comparison covers one phase.
 * Handles filled in while a scene is built let a test reach its objects later and see whether they
 * are still alive. The transform tests at the end need no journal and work on an engine of their
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "test_components.h"

using testing_support::Recorder;

namespace {

// Keeps the journal lines that end in the suffix, in their order: "a.start" with ".start" compares
// the 6 characters from index 7 - 6 = 1. The length check must come first, because the sizes are
// unsigned and the subtraction would wrap for a line shorter than the suffix.
std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& suffix) {
  std::vector<std::string> out;
  for (const auto& line : journal) {
    if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(line);
    }
  }
  return out;
}

struct LifecycleTest : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine: components write to it while dying
  eng::Engine engine;

  // The builder has run by the time this returns, so handles it fills are ready for use. The
  // engine outlives the test body while the builders capture its locals by reference, so "T" must
  // not be loaded again once those locals are gone.
  void load(std::function<void(eng::Scene&)> build) {
    engine.registerScene("T", std::move(build));
    engine.loadScene("T");
  }
};

TEST_F(LifecycleTest, OneFrameRunsCallbacksInOrder) {
  load([&](eng::Scene& s) { s.createObject("a").addComponent<Recorder>(&journal, "a"); });
  EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.enable"}));
  journal.clear();
  // Start comes once, ahead of the first fixed step. The step uses up the whole 0.02, so the next
  // tick begins from nothing and its 0.01 gives only update and late.
  engine.tick(0.02);  // exactly one physics step
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
  journal.clear();
  engine.tick(0.01);  // not enough scaled time for a step
  EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "a.late"}));
}

TEST_F(LifecycleTest, ExecutionOrderBeatsCreationOrder) {
  load([&](eng::Scene& s) {
    // Created as b, a, c with orders 10, -10 and 0. The lowest number runs first, which gives a,
    // c, b for the start pass as well as for update.
    s.createObject("late").addComponent<Recorder>(&journal, "b", 10);
    s.createObject("early").addComponent<Recorder>(&journal, "a", -10);
    s.createObject("default").addComponent<Recorder>(&journal, "c", 0);
  });
  engine.tick(1.0 / 60);
  EXPECT_EQ(only(journal, ".start"), (std::vector<std::string>{"a.start", "c.start", "b.start"}));
  EXPECT_EQ(only(journal, ".update"), (std::vector<std::string>{"a.update", "c.update", "b.update"}));
}

// Creates a Recorder on a new object during its own update.
class Spawner : public eng::ComponentOf<Spawner> {
 public:
  std::vector<std::string>* journal = nullptr;
  bool done = false;
  void update() override {
    // Without this guard another object would appear on the second tick, and its awake and enable
    // lines would mix with those of the first.
    if (done) return;
    done = true;
    scene().createObject("spawned").addComponent<Recorder>(journal, "s");
  }
};

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsBeforeItsFirstUpdate) {
  // The journal pointer is set after the component has been added, which is early enough because
  // only update reads it.
  load([&](eng::Scene& s) { s.createObject("spawner").addComponent<Spawner>().journal = &journal; });
  engine.tick(1.0 / 60);
  // Awake and enable at once; nothing else in the frame it was made.
  EXPECT_EQ(journal, (std::vector<std::string>{"s.awake", "s.enable"}));
  journal.clear();
  engine.tick(1.0 / 60);
  EXPECT_EQ(journal.front(), "s.start");
  EXPECT_EQ(only(journal, ".update").size(), 1u);
}

TEST_F(LifecycleTest, InactiveObjectStartsWhenActivated) {
  eng::Handle<eng::SceneObject> hidden;
  load([&](eng::Scene& s) {
    auto& o = s.createObject("hidden");
    o.addComponent<Recorder>(&journal, "h");
    // The component was added while its object was still active, yet the journal shows neither
    // enable nor disable. Enabling therefore has to wait for the state the builder leaves behind,
    // while awake runs even for an inactive object.
    o.setActive(false);
    hidden = o;
  });
  engine.run(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"h.awake"}));
  // Enable is written during this call, but start waits for the next tick. That makes the journal
  // awake, enable, start, with start at index 2.
  hidden->setActive(true);
  EXPECT_EQ(journal.back(), "h.enable");
  engine.tick(1.0 / 60);
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[2], "h.start");
}

// The start pass skips its list while nothing could have become startable: each way a waiting
// component is let go must still start it in the next frame.
TEST_F(LifecycleTest, WaitingComponentStartsInTheFrameAfterItIsLetGo) {
  struct Case {
    const char* name;
    // Hold runs inside the scene builder and release after three frames. Both receive the parent,
    // the child and the recorder on the child, so a case can block the start at whichever level it
    // needs.
    std::function<void(eng::SceneObject& parent, eng::SceneObject& child, Recorder& r)> hold, release;
  };
  // In the last case two things block the start. Enabling the component on an inactive object lets
  // nothing go yet, so the activation that follows must still lead to a start.
  const Case cases[] = {
      {"parent activated", [](auto& p, auto&, auto&) { p.setActive(false); },
       [](auto& p, auto&, auto&) { p.setActive(true); }},
      {"component enabled", [](auto&, auto&, auto& r) { r.setEnabled(false); },
       [](auto&, auto&, auto& r) { r.setEnabled(true); }},
      {"enabled on an inactive object, then the object activated",
       [](auto&, auto& c, auto& r) {
         r.setEnabled(false);
         c.setActive(false);
       },
       [](auto&, auto& c, auto& r) {
         r.setEnabled(true);
         c.setActive(true);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Loading this case's scene removes the previous one, whose recorder may write its farewell
    // lines after this clear. The checks below therefore count only start and update lines.
    journal.clear();
    eng::Handle<eng::SceneObject> parent, child;
    eng::Handle<Recorder> recorder;
    engine.registerScene(k.name, [&](eng::Scene& s) {
      auto& p = s.createObject("parent");
      auto& c = s.createObject("child", &p);
      recorder = c.addComponent<Recorder>(&journal, "w");
      parent = p;
      child = c;
      k.hold(p, c, *recorder);
    });
    engine.loadScene(k.name);
    engine.run(3);
    EXPECT_TRUE(only(journal, ".start").empty());
    k.release(*parent, *child, *recorder);
    engine.tick(1.0 / 60);
    // Start and the first update must fall in the same single frame after the release, and each
    // exactly once.
    EXPECT_EQ(only(journal, ".start").size(), 1u);
    EXPECT_EQ(only(journal, ".update").size(), 1u);
  }
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirSequences) {
  eng::Handle<eng::SceneObject> parent;
  eng::Handle<Recorder> childRecorder;
  load([&](eng::Scene& s) {
    auto& p = s.createObject("parent");
    auto& c = s.createObject("child", &p);
    childRecorder = c.addComponent<Recorder>(&journal, "c");
    parent = p;
  });
  engine.tick(1.0 / 60);
  // The 10 s wait is longer than the whole test, so the sequence can only leave the count by being
  // stopped, not by finishing.
  childRecorder->startSequence([]() -> eng::Sequence { co_await eng::waitSeconds(10); }());
  childRecorder->invoke("Ping", 0.5);
  EXPECT_EQ(childRecorder->runningSequences(), 1u);
  journal.clear();
  // The child is disabled within this call, with no tick in between, and its sequences end with
  // it. Only the child has a recorder, hence the single line.
  parent->setActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.disable"}));
  EXPECT_EQ(childRecorder->runningSequences(), 0u);
  // Delayed calls survive deactivation.
  engine.runFor(1.0);
  // The call was due after 0.5 s and the run lasts 1 s, so it arrives although the object is
  // inactive and gets no updates.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "c.Ping"), journal.end());
  EXPECT_TRUE(only(journal, ".update").empty());
}

TEST_F(LifecycleTest, DestroyIsDeferredAndEndsCallsSequencesAndHandles) {
  eng::Handle<eng::SceneObject> victim;
  eng::Handle<Recorder> recorder;
  eng::Handle<eng::SceneObject> child;
  load([&](eng::Scene& s) {
    auto& o = s.createObject("victim");
    recorder = o.addComponent<Recorder>(&journal, "v");
    child = s.createObject("child", &o);
    victim = o;
  });
  engine.tick(1.0 / 60);
  bool sequenceFinished = false;
  // The flag is a parameter and not a capture: the coroutine frame keeps its parameters, while the
  // lambda object dies at the end of this statement and its captures would dangle after the first
  // wait.
  recorder->startSequence([](bool& f) -> eng::Sequence {
    co_await eng::waitSeconds(0.5);
    f = true;
  }(sequenceFinished));
  recorder->invoke("Ping", 0.5);
  // Destruction only marks the object here. It still gets update and late in the coming tick, and
  // disable and destroy follow at the end of that frame.
  engine.scene().destroy(*victim);
  EXPECT_TRUE(victim);  // still there until the frame ends
  journal.clear();
  // With the 1/60 s of the first tick this makes about 0.0177 s, still under the 0.02 s of a
  // physics step, so no fixed line appears.
  engine.tick(0.001);  // too short for a physics step
  EXPECT_FALSE(victim);
  EXPECT_FALSE(recorder);
  // The child was not destroyed by name; it goes with its parent.
  EXPECT_FALSE(child);
  EXPECT_EQ(journal, (std::vector<std::string>{"v.update", "v.late", "v.disable", "v.destroy"}));
  journal.clear();
  // One second passes the 0.5 s at which both the delayed call and the sequence were due, so an
  // empty journal and an unset flag show that both were dropped.
  engine.runFor(1.0);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(sequenceFinished);
  EXPECT_EQ(engine.scene().liveObjectCount(), 0u);
}

TEST_F(LifecycleTest, SetActiveIfAliveReachesLiveObjectsAndSkipsEmptyOrDestroyedHandles) {
  eng::Handle<eng::SceneObject> panel, gone;
  eng::Handle<Recorder> onPanel;
  load([&](eng::Scene& s) {
    auto& o = s.createObject("panel");
    onPanel = o.addComponent<Recorder>(&journal, "p");
    panel = o;
    gone = s.createObject("gone");
  });
  engine.tick(1.0 / 60);
  engine.scene().destroy(*gone);
  engine.tick(1.0 / 60);
  // Stops the test if the handle is still alive, as the call on it further down would then not
  // cover a destroyed object.
  ASSERT_FALSE(gone);

  eng::setActiveIfAlive(panel, false);
  EXPECT_FALSE(panel->activeSelf());
  eng::setActiveIfAlive(onPanel, true);  // through the component, onto its object
  EXPECT_TRUE(panel->activeSelf());
  // These three calls must do nothing at all: one handle outlived its object, the other two were
  // never set. The count of 1 afterwards is the panel alone.
  eng::setActiveIfAlive(gone, true);
  eng::setActiveIfAlive(eng::Handle<eng::SceneObject>(), true);
  eng::setActiveIfAlive(eng::Handle<Recorder>(), false);
  EXPECT_EQ(engine.scene().liveObjectCount(), 1u);
}

TEST_F(LifecycleTest, FindByTagAndKindSeeOnlyActiveObjects) {
  load([&](eng::Scene& s) {
    auto& a = s.createObject("a");
    a.setTag("Player");
    // The inactive object is created first and carries the same tag, so a search that ignored
    // activity would return "a" here.
    a.setActive(false);
    auto& b = s.createObject("b");
    b.setTag("Player");
    b.addComponent<Recorder>();
  });
  ASSERT_NE(engine.scene().findWithTag("Player"), nullptr);
  EXPECT_EQ(engine.scene().findWithTag("Player")->name(), "b");
  EXPECT_EQ(engine.scene().findWithTag("Nobody"), nullptr);
  EXPECT_EQ(engine.scene().findObjectsOfType<Recorder>().size(), 1u);
  engine.scene().find("b")->setActive(false);
  EXPECT_EQ(engine.scene().findObjectOfType<Recorder>(), nullptr);
  // Passing true includes inactive objects, which shows that the recorder still exists and was
  // only hidden from the default search.
  EXPECT_NE(engine.scene().findObjectOfType<Recorder>(true), nullptr);
}

// Points at another object; the copy must point at the copy of that object when it is inside.
class Pointer : public eng::ComponentOf<Pointer> {
 public:
  eng::Handle<eng::SceneObject> target;
  int configured = 0;
  int runtime = 0;
  Pointer() = default;
  // Leaves runtime out on purpose of the copy, so it starts from its initialiser: an original with
  // 99 gives a copy with 0. A new field that copies should keep has to be added here by hand.
  Pointer(const Pointer& o) : ComponentOf(o), target(o.target), configured(o.configured) {}
  // Right after copying, target still refers to the original's object. The map swaps it for the
  // matching copy if that object was copied too, and hands back the same handle if it lies
  // outside.
  void remapAfterClone(const eng::CloneMap& map) override { target = map.remap(target); }
};

TEST_F(LifecycleTest, CopyTakesHierarchyConfiguredFieldsAndRemapsInnerHandles) {
  eng::Handle<eng::SceneObject> original, outside;
  load([&](eng::Scene& s) {
    auto& root = s.createObject("bus");
    root.setTag("Player");
    auto& seat = s.createObject("seat", &root);
    seat.transform().setLocalPosition({1, 2, 3});
    auto& p = root.addComponent<Pointer>();
    p.target = seat;
    p.configured = 7;
    p.runtime = 99;
    auto& q = seat.addComponent<Pointer>();
    outside = s.createObject("outside");
    q.target = outside;
    original = root;
  });
  auto& copy = engine.scene().instantiate(*original, glm::vec3(10, 0, 0));
  EXPECT_EQ(copy.tag(), "Player");
  // Must hold before child(0) is dereferenced below.
  ASSERT_EQ(copy.transform().childCount(), 1);
  auto* p = copy.getComponent<Pointer>();
  EXPECT_EQ(p->configured, 7);
  EXPECT_EQ(p->runtime, 0);
  EXPECT_EQ(p->target.get(), copy.child(0));
  EXPECT_EQ(copy.child(0)->getComponent<Pointer>()->target, outside);
  // The root is placed at x = 10 and the seat keeps its local x of 1, so its world x is 11.
  EXPECT_FLOAT_EQ(copy.child(0)->transform().position().x, 11.f);
}

TEST_F(LifecycleTest, SceneLoadReplacesSceneButKeepsSurvivor) {
  eng::Handle<eng::SceneObject> keeper, plain;
  engine.registerScene("first", [&](eng::Scene& s) {
    auto& k = s.createObject("keeper");
    k.addComponent<Recorder>(&journal, "k");
    s.keepAcrossLoads(k);
    keeper = k;
    plain = s.createObject("plain");
    plain->addComponent<Recorder>(&journal, "p");
  });
  engine.registerScene("second", [&](eng::Scene& s) { s.createObject("fresh").addComponent<Recorder>(&journal, "f"); });
  engine.loadScene("first");
  engine.tick(1.0 / 60);
  // This only requests the load: the scene is still "first" on return and is swapped during the
  // next tick.
  engine.loadSceneAsync("second");
  EXPECT_EQ(engine.scene().name(), "first");
  journal.clear();
  engine.tick(1.0 / 60);
  EXPECT_EQ(engine.scene().name(), "second");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(plain);
  // The survivor moves into the new scene, so its scene() must name that one and not the scene it
  // was created in.
  EXPECT_EQ(&keeper->scene(), &engine.scene());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "p.destroy"), journal.end());
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "k.destroy"), journal.end());
  journal.clear();
  engine.tick(1.0 / 60);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "k.update"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "f.update"), journal.end());
}

TEST(Transform, HeadingsAndReparentingKeepWorldPose) {
  eng::Engine engine;
  auto& s = engine.scene();
  auto& parent = s.createObject("parent");
  parent.transform().setPosition({5, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  auto& child = s.createObject("child");
  child.transform().setPosition({5, 0, 3});
  child.transform().setParent(&parent.transform());
  EXPECT_NEAR(child.transform().position().z, 3.f, 1e-4f);
  EXPECT_NEAR(child.transform().eulerAngles().y, 0.f, 1e-3f);
  // The child faces world heading 0 under a parent turned by 90, and 270 is the local heading that
  // makes up the full circle.
  EXPECT_NEAR(child.transform().localEulerAngles().y, 270.f, 1e-3f);  // parent's 90 + 270 = world 0
  // The child lies 3 m along world +Z from its parent. A parent facing +X has its right side
  // towards -Z, so that offset becomes local x = -3.
  EXPECT_NEAR(child.transform().localPosition().x, -3.f, 1e-4f);
  // Heading 90 faces +X; negative angles read back in [0, 360).
  EXPECT_NEAR(parent.transform().forward().x, 1.f, 1e-5f);
  parent.transform().setEulerAngles({0, -10, 0});
  EXPECT_NEAR(parent.transform().eulerAngles().y, 350.f, 1e-3f);
  parent.transform().lookAt({5, 0, -10});
  EXPECT_NEAR(parent.transform().eulerAngles().y, 180.f, 1e-3f);
  // The parent has one child, at index 0. An index past the end or below zero gives null.
  EXPECT_EQ(parent.transform().child(1), nullptr);
  EXPECT_EQ(parent.transform().child(-1), nullptr);
}

// Every way a pose can change, on the object itself or above it, raises its pose stamp; reading
// does not. Systems that skip unmoved objects rely on this.
TEST(Transform, PoseStampRisesWithEveryChangeAboveOrOnTheObject) {
  eng::Engine engine;
  auto& s = engine.scene();
  auto& grand = s.createObject("grand");
  auto& parent = s.createObject("parent");
  auto& other = s.createObject("other");
  auto& self = s.createObject("self");
  parent.transform().setParent(&grand.transform());
  self.transform().setParent(&parent.transform());
  // The entries run in order on the same objects. The parent and grandparent entries must come
  // before the re-parenting ones, since their moves only reach self while it hangs below them.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"local position", [&] { self.transform().setLocalPosition({1, 2, 3}); }},
      {"local rotation", [&] { self.transform().setLocalRotation(glm::quat(glm::vec3(0.f, 1.f, 0.f))); }},
      {"local scale", [&] { self.transform().setLocalScale({2, 2, 2}); }},
      {"local euler", [&] { self.transform().setLocalEulerAngles({0, 45, 0}); }},
      {"rotate", [&] { self.transform().rotate({0, 10, 0}); }},
      {"world position", [&] { self.transform().setPosition({4, 0, 0}); }},
      {"world rotation", [&] { self.transform().setEulerAngles({0, 30, 0}); }},
      {"look at", [&] { self.transform().lookAt({0, 0, 50}); }},
      {"translate", [&] { self.transform().translate({0, 1, 0}); }},
      {"parent moved", [&] { parent.transform().setLocalPosition({0, 0, 9}); }},
      {"grandparent turned", [&] { grand.transform().setEulerAngles({0, 90, 0}); }},
      {"new parent", [&] { self.transform().setParent(&other.transform()); }},
      {"back, local values kept", [&] { self.transform().setParent(&parent.transform(), false); }},
      {"no parent", [&] { self.transform().setParent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Taken anew for each entry, so every change must raise the stamp by itself. The two reads
    // come before the comparison to show that working out a world pose leaves the stamp alone.
    const std::uint64_t before = self.transform().poseStamp();
    (void)self.transform().position();
    (void)self.transform().rotation();
    EXPECT_EQ(self.transform().poseStamp(), before);
    change();
    EXPECT_GT(self.transform().poseStamp(), before);
  }
  // A sibling's change is not this object's.
  const std::uint64_t before = self.transform().poseStamp();
  // The last entry left self without a parent, so other, which was its parent for a while, must no
  // longer affect it.
  other.transform().setPosition({7, 7, 7});
  EXPECT_EQ(self.transform().poseStamp(), before);
}

}  // namespace
