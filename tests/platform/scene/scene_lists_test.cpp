// The scene keeps what a frame used to work out by walking every object: each object's
// activity in the hierarchy, the per-phase lists of components, the components by class. These
// tests change the scene in the ways that could leave such a record stale and compare it with
// what a walk finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "test_components.h"

using testing_support::Recorder;

namespace {

// Active itself and every parent active, worked out the long way.
bool walkedActivity(const eng::SceneObject& o) {
  for (const eng::Transform* t = &o.transform(); t; t = t->parent()) {
    if (!t->object().activeSelf()) return false;
  }
  return true;
}

// Every Recorder on an active object, by walking the objects in order.
std::vector<Recorder*> walkedRecorders(const eng::Scene& scene, bool includeInactive) {
  std::vector<Recorder*> out;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || (!includeInactive && !walkedActivity(*o))) continue;
    for (Recorder* r : o->getComponents<Recorder>()) out.push_back(r);
  }
  return out;
}

struct SceneLists : ::testing::Test {
  std::vector<std::string> journal;
  eng::Engine engine;

  void SetUp() override {
    engine.registerScene("T", [](eng::Scene&) {});
    engine.loadScene("T");
  }
  eng::Scene& scene() { return engine.scene(); }
  eng::SceneObject& make(const std::string& name, eng::SceneObject* parent = nullptr) {
    eng::SceneObject& o = scene().createObject(name, parent);
    o.addComponent<Recorder>(&journal, name);
    return o;
  }
  void expectActivityAsWalked() {
    for (const auto& o : scene().objects()) {
      if (o->alive()) { EXPECT_EQ(o->activeInHierarchy(), walkedActivity(*o)) << o->name(); }
    }
    EXPECT_EQ(scene().findObjectsOfType<Recorder>(), walkedRecorders(scene(), false));
    EXPECT_EQ(scene().findObjectsOfType<Recorder>(true), walkedRecorders(scene(), true));
    std::vector<eng::SceneObject*> tagged;
    for (const auto& o : scene().objects()) {
      if (o->alive() && o->compareTag("Marked") && walkedActivity(*o)) tagged.push_back(o.get());
    }
    EXPECT_EQ(scene().findAllWithTag("Marked"), tagged);
    EXPECT_EQ(scene().findWithTag("Marked"), tagged.empty() ? nullptr : tagged.front());
  }
  std::vector<std::string> updatedThisFrame() {
    journal.clear();
    engine.tick(1.0 / 60);
    std::vector<std::string> out;
    for (const auto& line : journal) {
      if (line.ends_with(".update")) out.push_back(line.substr(0, line.size() - 7));
    }
    return out;
  }
};

TEST_F(SceneLists, ActivityFollowsEveryChangeOfActiveFlagOrParent) {
  eng::SceneObject& root = make("root");
  eng::SceneObject& mid = make("mid", &root);
  eng::SceneObject& leaf = make("leaf", &mid);
  eng::SceneObject& other = make("other");
  leaf.setTag("Marked");
  other.setTag("Marked");
  engine.tick(1.0 / 60);

  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> updated;
  };
  const std::vector<Step> steps = {
      {"a child enabled under an inactive parent stays out", [&] { root.setActive(false); leaf.setActive(true); },
       {"other"}},
      {"activating the parent brings the whole subtree back", [&] { root.setActive(true); },
       {"root", "mid", "leaf", "other"}},
      {"an inactive middle hides what is below it", [&] { mid.setActive(false); }, {"root", "other"}},
      {"moved out from under the inactive middle, the leaf runs again",
       [&] { leaf.transform().setParent(&other.transform()); }, {"root", "leaf", "other"}},
      {"moved back under the inactive middle, the leaf stops",
       [&] { leaf.transform().setParent(&mid.transform()); }, {"root", "other"}},
      {"a copy of the inactive middle made under the root and shown",
       [&] { scene().instantiate(mid, std::nullopt, std::nullopt, &root).setActive(true); },
       {"root", "other", "mid", "leaf"}},
      {"activating the middle brings its leaf back too", [&] { mid.setActive(true); },
       {"root", "mid", "leaf", "other", "mid", "leaf"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    expectActivityAsWalked();
    EXPECT_EQ(updatedThisFrame(), step.updated);
  }
}

TEST_F(SceneLists, ClassListsKeepTheWalksOrderThroughLateAdditionsCopiesAndDestroys) {
  eng::SceneObject& first = make("first");
  eng::SceneObject& second = make("second");
  eng::SceneObject& hidden = make("hidden", &second);
  hidden.setActive(false);
  second.setTag("Marked");
  hidden.setTag("Marked");
  first.setTag("Other");
  first.setTag("Marked");  // retagged: listed once, in its place
  // A component added later to an earlier object still lists with its object.
  first.addComponent<Recorder>(&journal, "first.extra");
  expectActivityAsWalked();
  scene().instantiate(second);
  expectActivityAsWalked();
  scene().destroy(first);
  scene().destroy(*second.getComponent<Recorder>());
  engine.tick(1.0 / 60);
  expectActivityAsWalked();
  EXPECT_EQ(scene().findObjectsOfType<Recorder>().size(), 1u);  // the copy of second
}

// A class that overrides none of the frame's callbacks, and a subclass that does without
// restating ComponentOf: its inherited phase signature speaks of the base.
class Quiet : public eng::ComponentOf<Quiet> {};
class Loud : public Quiet {
 public:
  int updates = 0, lates = 0;
  void update() override { ++updates; }
  void lateUpdate() override { ++lates; }
};

TEST_F(SceneLists, ASubclassWithoutItsOwnSignatureStillGetsItsCallbacks) {
  Loud& loud = scene().createObject("loud").addComponent<Loud>();
  engine.run(3);
  EXPECT_EQ(loud.updates, 3);
  EXPECT_EQ(loud.lates, 3);
}

// Adds a recorder to another object during its first update, and destroys a third object.
class Meddler : public eng::ComponentOf<Meddler> {
 public:
  eng::Handle<eng::SceneObject> addTo, destroy;
  std::vector<std::string>* journal = nullptr;
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    if (addTo) addTo->addComponent<Recorder>(journal, "added");
    if (destroy) scene().destroy(*destroy);
  }
};

TEST_F(SceneLists, ComponentsAddedOrDestroyedDuringAFrameKeepTheFrameOrder) {
  eng::SceneObject& host = scene().createObject("host");
  eng::SceneObject& doomed = make("doomed");
  engine.tick(1.0 / 60);
  auto& meddler = scene().createObject("meddler").addComponent<Meddler>();
  meddler.journal = &journal;
  meddler.addTo = host;
  meddler.destroy = doomed;
  auto frame = [&] {
    journal.clear();
    engine.tick(1.0 / 60);
    std::erase_if(journal, [](const std::string& line) { return line.ends_with(".fixed"); });  // steps come and go
  };
  frame();
  // The doomed one finishes the frame it was destroyed in; the new one waits for the next.
  EXPECT_EQ(journal, (std::vector<std::string>{"doomed.update", "added.awake", "added.enable", "doomed.late",
                                               "doomed.disable", "doomed.destroy"}));
  frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"added.start", "added.update", "added.late"}));
}

}  // namespace
