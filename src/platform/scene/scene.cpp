/*
 * Owns the scene's objects and takes their components from creation through awake, start and the
 * frame phases to destruction. A new component is listed by class at once but waits in pending_
 * until mergePending() sorts it into ordered_, unstarted_ and the per-phase lists. These lists
 * hold raw pointers, so destroy() only queues handles; flushDestroys() later runs the callbacks,
 * purges the lists and frees the memory. Components created while building_ is set get awake and
 * onEnable from finishBuilding(), later ones during their creation. Start waits for runStarts() in
 * either case.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/scene/engine.h"

namespace eng {

namespace {
bool runsBefore(const Component* a, const Component* b) {
  const int pa = a->executionOrder(), pb = b->executionOrder();
  if (pa != pb) return pa < pb;
  // Ids rise with construction and never repeat, so equal orders run oldest first and two
  // components never tie.
  return a->instanceId() < b->instanceId();
}

SceneObject& rootOf(SceneObject& o) {
  Transform* t = &o.transform();
  while (t->parent()) t = t->parent();
  return t->object();
}

bool isUiObject(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (c->alive() && c->isUiElement()) return true;
  }
  return false;
}

// Looks at the whole chain, not just the direct parent: a UI object under a plain object under
// another UI object is still no root.
bool hasUiAncestor(const SceneObject& o) {
  for (const Transform* p = o.transform().parent(); p; p = p->parent()) {
    if (isUiObject(p->object())) return true;
  }
  return false;
}

// What a phase may call: started, enabled, on an object active in the hierarchy.
bool runnable(const Component& c) {
  return c.alive() && c.started() && c.enabled() && c.object().activeInHierarchy();
}

constexpr std::string_view kDefaultTag = "Untagged";

// Indexed by Scene::Phase, so the entries must stay in the order kFixed, kUpdate, kLate, kGui.
constexpr unsigned kPhaseBits[] = {kFixedUpdatePhase, kUpdatePhase, kLateUpdatePhase, kGuiPhase};
}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// Persistent objects go too: any that should survive must have been adopted by another scene
// before this runs.
Scene::~Scene() { destroyAll(false); }

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  o.sceneOrder_ = nextObjectOrder_++;
  if (parent) o.transform().setParent(&parent->transform(), false);
  return o;
}

void Scene::registerComponent(Component& c, bool awakeNow) {
  c.creationOrder_ = nextCreation_++;
  // A signature about another class (a subclass that did not restate ComponentOf) cannot be
  // trusted: such a component runs in every phase.
  const PhaseSignature signature = c.phaseSignature();
  c.phases_ = signature.type && *signature.type == typeid(c) ? signature.phases : kEveryPhase;
  pending_.push_back(&c);
  listByType(c);
  if (c.isUiElement()) hierarchyChanged();
  // While building, awake is left to finishBuilding() so that the whole scene exists first. Clones
  // pass false because their references are remapped before they wake.
  if (awakeNow && !building_) awakeComponent(c);
}

void Scene::listByType(Component& c) {
  ClassList& list = byClass_[std::type_index(typeid(c))];
  if (list.members.empty()) ++classGeneration_;  // queries must look at this class again
  list.members.push_back(&c);
}

void Scene::unlistByType(Component& c) {
  auto it = byClass_.find(std::type_index(typeid(c)));
  // An emptied list stays in the map, because cached query answers hold pointers to it. It adds
  // nothing to a result until it fills again.
  if (it != byClass_.end()) std::erase(it->second.members, &c);
}

// Answers in two steps: the classes that match are cached per query type, then their members are
// filtered and sorted on each call. The result lives in the shared found_, so another query made
// while looping over it overwrites it.
const std::vector<Component*>& Scene::ofType(std::type_index query, TypeTest test, bool includeInactive) const {
  QueryAnswer& answer = queries_[query];
  // A new answer has generation 0 and classGeneration_ starts at 1, so the first query always
  // fills it. Removing members needs no new generation, as an empty list simply yields nothing.
  if (answer.generation != classGeneration_) {
    // Which classes are a `query` is fixed per class; ask one live member of each.
    answer.classes.clear();
    for (const auto& [type, list] : byClass_) {
      if (!list.members.empty() && test(*list.members.front())) answer.classes.push_back(&list);
    }
    answer.generation = classGeneration_;
  }
  found_.clear();
  for (const ClassList* list : answer.classes) {
    for (Component* c : list->members) {
      if (c->alive() && (includeInactive || c->object().activeInHierarchy())) found_.push_back(c);
    }
  }
  // The order a walk of the objects would give: object order, then the object's own order.
  std::sort(found_.begin(), found_.end(), [](const Component* a, const Component* b) {
    const std::uint64_t oa = a->object().sceneOrder_, ob = b->object().sceneOrder_;
    return oa != ob ? oa < ob : a->instanceId() < b->instanceId();
  });
  return found_;
}

const std::vector<SceneObject*>& Scene::uiRoots() const {
  if (uiRootsStale_) {
    uiRoots_.clear();
    for (const auto& o : objects_) {
      if (o->alive() && isUiObject(*o) && !hasUiAncestor(*o)) uiRoots_.push_back(o.get());
    }
    uiRootsStale_ = false;
  }
  return uiRoots_;
}

// Runs awake at most once, even on an inactive object; onEnable follows only if the component is
// active and enabled.
void Scene::awakeComponent(Component& c) {
  if (c.awoken_ || !c.alive()) return;
  c.awoken_ = true;
  mayStart();
  c.awake();
  // Tested after awake, which may have disabled the component. It may also have switched the
  // object off and on, in which case deliverEnable() has already called onEnable and set the flag.
  if (c.isActiveAndEnabled() && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.onEnable();
  }
}

// Works in two passes, so an onEnable can count on awake having run for every component that was
// built. Clearing building_ first lets components added by these callbacks awake at once.
void Scene::finishBuilding() {
  building_ = false;
  mergePending();
  // A copy, because a callback that leads to mergePending() would change ordered_ during the loop.
  const std::vector<Component*> all = ordered_;
  for (Component* c : all) {
    if (c && c->alive() && !c->awoken_) {
      c->awoken_ = true;
      mayStart();
      c->awake();
    }
  }
  for (Component* c : all) {
    if (c && c->alive() && c->isActiveAndEnabled() && !c->enableCalled_) {
      c->enableCalled_ = true;
      c->onEnable();
    }
  }
}

// Sorts the newcomers, appends the wanted ones to each list and merges the two sorted halves. With
// orders 0, 10 in a list and 10, 5 pending, the list becomes 0, 10, 5, 10 and then 0, 5, 10, 10,
// the two tens ordered by instanceId. Each list must already be sorted by runsBefore.
void Scene::mergePending() {
  if (pending_.empty()) return;
  std::stable_sort(pending_.begin(), pending_.end(), runsBefore);
  auto mergeInto = [&](std::vector<Component*>& list, auto&& wanted) {
    const auto middle = static_cast<std::ptrdiff_t>(list.size());
    for (Component* c : pending_) {
      if (wanted(*c)) list.push_back(c);
    }
    if (list.size() > static_cast<std::size_t>(middle)) {
      std::inplace_merge(list.begin(), list.begin() + middle, list.end(), runsBefore);
    }
  };
  mergeInto(ordered_, [](const Component&) { return true; });
  // Components adopted from another scene may have started there and must not start twice.
  mergeInto(unstarted_, [](const Component& c) { return !c.started_; });
  for (int p = 0; p < kPhaseCount; ++p) {
    mergeInto(phases_[p], [bit = kPhaseBits[p]](const Component& c) { return (c.phases_ & bit) != 0; });
  }
  pending_.clear();
}

// The list must not change while fn runs: additions stay in pending_ and destroys stay queued. For
// that reason mergePending() and flushDestroys() must not be called from a phase callback.
// runnable() is asked just before each call, so a component disabled earlier in the phase is
// skipped.
template <class Fn>
void Scene::runPhase(Phase phase, Fn&& fn) {
  mergePending();
  // Components added during the phase wait in pending_ until the next one.
  const std::vector<Component*>& list = phases_[phase];
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (runnable(*c)) fn(*c);
  }
}

void Scene::runStarts() {
  do {
    if (!pending_.empty()) mayStart();
    mergePending();
    // Most frames nothing that waits could start (the city's inactive panels and props).
    if (!startsDue_) return;
    // Cleared before the loop, so a start() that activates or enables something sets it again and
    // the next pass looks at the list.
    startsDue_ = false;
    bool anyStarted = false;
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
      Component* c = unstarted_[i];
      // Most of these wait on inactive objects: flags read in place, no call.
      if (!c->started_ && c->awoken_ && c->alive() && c->object().activeInHierarchy() && c->enabled()) {
        // Set first, so the component counts as started inside its own start().
        c->started_ = true;
        anyStarted = true;
        c->start();
      }
    }
    // Erased after the loop, so the indexes above stay valid. The outer loop repeats when start()
    // added components, which can therefore start in the same frame.
    if (anyStarted) std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
  } while (!pending_.empty());
}

void Scene::runFixedUpdates() { runPhase(kFixed, [](Component& c) { c.fixedUpdate(); }); }
void Scene::runUpdates() { runPhase(kUpdate, [](Component& c) { c.update(); }); }
void Scene::runLateUpdates() { runPhase(kLate, [](Component& c) { c.lateUpdate(); }); }
void Scene::runGUI() { runPhase(kGui, [](Component& c) { c.onGUI(); }); }

// Goes by alive(), so it must run after the components are marked destroyed and before their
// memory is freed.
void Scene::forgetDead() {
  auto dead = [](const Component* c) { return !c->alive(); };
  std::erase_if(ordered_, dead);
  std::erase_if(unstarted_, dead);
  for (auto& list : phases_) std::erase_if(list, dead);
  std::erase_if(pending_, dead);
  for (auto& [type, list] : byClass_) std::erase_if(list.members, dead);
}

// Copies parent before children and records each original with its copy in `map`. No callback of
// the copied components runs here, since references between them still point at the originals.
SceneObject& Scene::cloneTree(const SceneObject& original, SceneObject* parent, CloneMap& map,
                              std::vector<Component*>& created) {
  SceneObject& copy = createObject(original.name(), parent);
  map.add(original, copy);
  copy.setTag(original.tag_);
  copy.activeSelf_ = original.activeSelf_;
  // Settles the activity before components and children exist, so nobody is notified and children
  // are created under a parent with its final state.
  copy.refreshActivity();
  copy.transform().localPosition_ = original.transform().localPosition_;
  copy.transform().localRotation_ = original.transform().localRotation_;
  copy.transform().localScale_ = original.transform().localScale_;
  copy.transform().touch();
  for (const auto& c : original.components_) {
    if (!c->alive()) continue;
    std::unique_ptr<Component> clone = c->clone();
    Component& ref = *clone;
    map.add(*c, ref);
    ref.object_ = &copy;
    copy.components_.push_back(std::move(clone));
    registerComponent(ref, false);
    created.push_back(&ref);
  }
  for (Transform* child : original.transform().children()) {
    cloneTree(child->object(), &copy, map, created);
  }
  return copy;
}

SceneObject& Scene::instantiate(const SceneObject& original, std::optional<glm::vec3> position,
                                std::optional<glm::quat> rotation, SceneObject* parent) {
  CloneMap map;
  std::vector<Component*> created;
  // World pose, because the copy may hang elsewhere. An original at local x = 1 under an
  // unrotated, unscaled parent at x = 5 stands at 6; its copy without a parent is put at 6, not at
  // 1.
  const glm::vec3 worldPos = original.transform().position();
  const glm::quat worldRot = original.transform().rotation();
  SceneObject& copy = cloneTree(original, parent, map, created);
  copy.transform().setPosition(position.value_or(worldPos));
  copy.transform().setRotation(rotation.value_or(worldRot));
  // Needs the complete map, as a component may refer to one further down the tree. It also has to
  // precede awake, which could otherwise act on the original's parts.
  for (Component* c : created) c->remapAfterClone(map);
  if (!building_) {
    for (Component* c : created) awakeComponent(*c);
  }
  return copy;
}

void Scene::destroy(SceneObject& object) {
  if (!object.alive() || object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.push_back(object.handle());
}

void Scene::destroy(Component& component) {
  if (!component.alive()) return;
  // The same component may be queued twice: once the first entry is handled, the second handle
  // reads empty and is skipped.
  componentDestroyQueue_.push_back(Handle<Component>(&component));
}

// The flag goes on the root because destroyAll() and adoptPersistent() read it there, so the whole
// tree is kept.
void Scene::keepAcrossLoads(SceneObject& object) { rootOf(object).persistent_ = true; }

void Scene::listTag(SceneObject& o) {
  if (o.tag_ == kDefaultTag) return;
  auto& list = byTag_[o.tag_];
  // An object tagged late still takes its place by creation: order 4 goes between 2 and 7. The
  // finders rely on this to return the first in creation order.
  const auto at = std::lower_bound(list.begin(), list.end(), &o, [](const SceneObject* a, const SceneObject* b) {
    return a->sceneOrder_ < b->sceneOrder_;
  });
  list.insert(at, &o);
}

void Scene::unlistTag(SceneObject& o) {
  if (auto it = byTag_.find(o.tag_); it != byTag_.end()) std::erase(it->second, &o);
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
  // Objects with the default tag are not in byTag_, so they take a walk over all objects.
  if (tag == kDefaultTag) {
    for (const auto& o : objects_) {
      if (o->alive() && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
  }
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  for (SceneObject* o : it->second) {
    if (o->alive() && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  if (tag == kDefaultTag) {
    for (const auto& o : objects_) {
      if (o->alive() && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
  }
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (SceneObject* o : it->second) {
    if (o->alive() && o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

SceneObject* Scene::find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->alive() && o->name_ == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

std::size_t Scene::liveObjectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->alive(); }));
}

void Scene::flushDestroys() {
  // onDestroy may destroy more; keep going until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Taken out of the member first, since callbacks may queue more while this loop runs. Those
    // wait for the next round of the outer loop.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& h : components) {
      if (Component* c = h.get()) destroyComponentNow(*c);
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : objects) {
      if (SceneObject* o = h.get()) destroyObjectNow(*o);
    }
  }
}

void Scene::destroyComponentNow(Component& c) {
  c.stopAllSequences();
  c.cancelInvoke();
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
  // A component that never awoke gets no onDestroy.
  if (c.awoken_) c.onDestroy();
  c.markDestroyed();
  std::erase(ordered_, &c);
  std::erase(unstarted_, &c);
  for (auto& phase : phases_) std::erase(phase, &c);
  std::erase(pending_, &c);
  unlistByType(c);
  if (c.isUiElement()) hierarchyChanged();
  // Erasing the owning pointer frees `c`, so this has to come last.
  auto& list = c.object().components_;
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Scene::destroyObjectNow(SceneObject& object) {
  if (!object.alive()) return;
  // Comes first, while the tree is whole and its handles still work. An inactive object had its
  // onDisable when it was switched off.
  if (object.activeInHierarchy()) object.deliverDisable();
  std::vector<SceneObject*> tree;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (Transform* child : o->transform().children()) stack.push_back(&child->object());
  }
  for (SceneObject* o : tree) {
    // The size is read again each time, so a component added by an onDestroy is visited too.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.alive()) continue;
      c.stopAllSequences();
      c.cancelInvoke();
      c.enableCalled_ = false;
      if (c.awoken_) c.onDestroy();
    }
  }
  for (SceneObject* o : tree) unlistTag(*o);
  // From here handles to the tree read empty, and forgetDead() can recognise its components.
  object.markDestroyedTree();
  forgetDead();
  hierarchyChanged();
  // Otherwise a surviving parent would keep a pointer to a freed child.
  object.transform().detachFromParent();
  std::unordered_set<const SceneObject*> doomed(tree.begin(), tree.end());
  // Children die with their parent; unlink them first so no destructor walks freed memory.
  for (SceneObject* o : tree) o->transform().children_.clear();
  std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& p) { return doomed.count(p.get()) > 0; });
}

void Scene::destroyAll(bool keepPersistent) {
  // Handles, because destroying one root runs callbacks that may affect another; a root already
  // gone then reads empty.
  std::vector<Handle<SceneObject>> roots;
  for (const auto& o : objects_) {
    if (o->alive() && !o->transform().parent() && !(keepPersistent && o->persistent_)) roots.push_back(o->handle());
  }
  for (auto& h : roots) {
    if (SceneObject* o = h.get()) destroyObjectNow(*o);
  }
  flushDestroys();
}

void Scene::adoptPersistent(Scene& from) {
  std::vector<std::unique_ptr<SceneObject>> moving;
  for (auto& o : from.objects_) {
    // Only the owning pointer moves. The object keeps its address, so transforms, handles and
    // component pointers stay valid.
    if (o && o->alive() && rootOf(*o).persistent_) moving.push_back(std::move(o));
  }
  std::erase(from.objects_, nullptr);
  std::unordered_set<const SceneObject*> moved;
  for (auto& o : moving) {
    from.unlistTag(*o);
    o->scene_ = this;
    // A destroy still queued stays behind with the old scene. Left set, the flag would make
    // destroy() ignore the object here.
    o->destroyPending_ = false;
    // Renumbered for this scene before listTag(), which sorts by this number. Adopted objects keep
    // their order among themselves and follow those already here.
    o->sceneOrder_ = nextObjectOrder_++;
    listTag(*o);
    moved.insert(o.get());
    objects_.push_back(std::move(o));
  }
  auto movedComponent = [&](Component* c) { return moved.count(&c->object()) > 0; };
  // Sent through pending_, so the next merge sorts them in among this scene's own components.
  for (Component* c : from.ordered_) {
    if (movedComponent(c)) pending_.push_back(c);
  }
  for (Component* c : from.pending_) {
    if (movedComponent(c)) pending_.push_back(c);
  }
  // pending_ may also hold this scene's own newcomers, which are already listed by class; the test
  // keeps them from being listed twice.
  for (Component* c : pending_) {
    if (movedComponent(c)) listByType(*c);
  }
  std::erase_if(from.ordered_, movedComponent);
  std::erase_if(from.unstarted_, movedComponent);
  for (auto& list : from.phases_) std::erase_if(list, movedComponent);
  std::erase_if(from.pending_, movedComponent);
  for (auto& [type, list] : from.byClass_) std::erase_if(list.members, movedComponent);
  from.hierarchyChanged();
  hierarchyChanged();
}

}  // namespace eng
