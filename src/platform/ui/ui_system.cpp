/*
 * Walks the active UI trees in drawing order and derives from that one order what is drawn, what a
 * tap hits and which buttons are held. Hit tests read the tap targets backwards, so the object
 * drawn last wins. A press is remembered per pointer id from pointerDown() to pointerUp(), and
 * clicks only when released over the button it began on. Scripted presses first check that the
 * button can be reached, then go through the same down and up path.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_screen.h"

namespace eng {

const char* toString(PressResult r) {
  switch (r) {
    case PressResult::Pressed: return "pressed";
    case PressResult::NotFound: return "not found";
    case PressResult::Hidden: return "hidden";
    case PressResult::Blocked: return "blocked";
    case PressResult::NotInteractable: return "not interactable";
  }
  return "?";
}

namespace {

using Role = UiComponent::Role;

// What the walk needs of one object, from one pass over its components by their UI roles.
struct Parts {
  const RectTransform* layout = nullptr;  // the first one: it places the object
  Button* button = nullptr;               // the first enabled one: its look tints the graphics
  bool catchesTaps = false;
  bool draws = false;
};

// Layouts count even when disabled, since they still place the object; buttons and graphics count
// only while enabled. The static casts rely on the role tag, so a class that sets a role must
// derive from the matching type.
Parts partsOf(const SceneObject& o) {
  Parts p;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->isUiElement()) continue;
    auto& ui = static_cast<UiComponent&>(*c);
    switch (ui.uiRole()) {
      case Role::Layout:
        if (!p.layout) p.layout = static_cast<const RectTransform*>(&ui);
        break;
      case Role::Button:
        if (!ui.enabled()) break;
        if (!p.button) p.button = static_cast<Button*>(&ui);
        p.catchesTaps = true;
        break;
      case Role::Panel:
      case Role::Image:
      case Role::Text:
        if (!ui.enabled()) break;
        p.draws = true;
        p.catchesTaps |= static_cast<const Graphic&>(ui).raycastTarget();
        break;
      case Role::Canvas:
      case Role::Other: break;
    }
  }
  return p;
}

// Lets a hit on an icon inside a button count for that button. A disabled button is passed over
// and the search goes on upwards.
Button* enabledButtonOnOrAbove(SceneObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent()) {
    for (Button* b : t->object().getComponents<Button>()) {
      if (b->isActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

// Hands each object's rectangle down to its children: rectOf() for each would work out every
// rectangle above it again.
template <class Fn>
void visit(SceneObject& o, const Rect& parentRect, const Rect& safe, Fn& fn) {
  // Testing the object's own flag is enough here: the root was checked against its whole
  // hierarchy, and an inactive object ends the descent for everything below it.
  if (!o.alive() || !o.activeSelf()) return;
  const Parts parts = partsOf(o);
  // An object without a layout hands its parent's rectangle on unchanged.
  const Rect r = parts.layout ? parts.layout->rectIn(parentRect, safe) : parentRect;
  fn(o, r, parts);
  for (Transform* child : o.transform().children()) visit(child->object(), r, safe, fn);
}

// Every active UI object in drawing order: the trees by sorting order, each depth first.
template <class Fn>
void walkInDrawOrder(Engine& engine, Fn&& fn) {
  std::vector<std::pair<int, SceneObject*>> roots;
  for (SceneObject* o : engine.scene().uiRoots()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    const Canvas* canvas = o->getComponent<Canvas>();
    roots.emplace_back(canvas ? canvas->sortingOrder() : 0, o);
  }
  // The sort must be stable: trees with equal sorting orders keep the order uiRoots() gave them,
  // so drawing and hit tests don't swap between frames.
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const Rect canvas = canvasRectOf(engine), safe = safeRectOf(engine);
  for (auto& [order, root] : roots) {
    // A UI root may still hang below an object that is not part of the UI; its frame is then
    // worked out from that object.
    const Transform* above = root->transform().parent();
    visit(*root, above ? rectOf(above->object()) : canvas, safe, fn);
  }
}

// "Panel/Row/Select" matches an object named Select under Row under Panel.
bool pathMatches(const SceneObject& o, std::string_view path) {
  // Compares names from the last one upwards. "Row/Select" checks Select on the object and Row on
  // its parent, then stops, so whatever lies above Row does not matter.
  const SceneObject* cur = &o;
  while (true) {
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!cur || cur->name() != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    const Transform* p = cur->transform().parent();
    cur = p ? &p->object() : nullptr;
  }
}

}  // namespace

void UiSystem::forEachInDrawOrder(const std::function<void(SceneObject&, const Rect&)>& fn) const {
  walkInDrawOrder(engine_, [&](SceneObject& o, const Rect& r, const Parts&) { fn(o, r); });
}

std::vector<TapTarget> UiSystem::tapTargets() const {
  std::vector<TapTarget> out;
  walkInDrawOrder(engine_, [&](SceneObject& o, const Rect& r, const Parts& parts) {
    if (parts.catchesTaps) out.push_back({&o, r});
  });
  return out;
}

SceneObject* UiSystem::raycast(const std::vector<TapTarget>& targets, glm::vec2 point) {
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (it->rect.contains(point)) return it->object;
  }
  return nullptr;
}

Button* UiSystem::buttonAt(const std::vector<TapTarget>& targets, glm::vec2 point) {
  SceneObject* hit = raycast(targets, point);
  return hit ? enabledButtonOnOrAbove(*hit) : nullptr;
}

SceneObject* UiSystem::raycast(glm::vec2 point) const { return raycast(tapTargets(), point); }

Button* UiSystem::buttonAt(glm::vec2 point) const { return buttonAt(tapTargets(), point); }

void UiSystem::pointerDown(glm::vec2 point, int pointerId) {
  Held& h = held_[pointerId];
  // A second down with the same id, with no up between, first gives back the old press's hold.
  // holds_ counts the pointers over a button, so it must drop once for each time it was raised.
  if (Button* old = h.button.get(); old && h.over) old->holds_ = std::max(0, old->holds_ - 1);
  h = Held{};
  Button* b = buttonAt(point);
  // The entry stays behind without a button, so later moves of this pointer do nothing and sliding
  // onto a button does not press it.
  if (!b || !b->interactable()) return;
  h.button = b;
  h.over = true;
  h.point = point;
  ++b->holds_;
}

void UiSystem::pointerMove(glm::vec2 point, int pointerId) {
  auto it = held_.find(pointerId);
  if (it == held_.end()) return;
  Held& h = it->second;
  Button* b = h.button.get();
  if (!b) return;
  h.point = point;
  // Being covered by another target counts as off the button. holds_ changes only on a crossing:
  // one finger takes it from 1 to 0 when it slides off and back to 1 when it returns.
  const bool over = buttonAt(point) == b;
  if (over == h.over) return;
  h.over = over;
  b->holds_ = over ? b->holds_ + 1 : std::max(0, b->holds_ - 1);
}

PressResult UiSystem::pointerUp(glm::vec2 point, int pointerId) {
  Held h;
  if (auto it = held_.find(pointerId); it != held_.end()) {
    h = it->second;
    // The press is forgotten and its hold returned before click() runs, so a click handler already
    // sees this pointer as released.
    held_.erase(it);
  }
  Button* under = buttonAt(point);
  Button* held = h.button.get();
  if (held && h.over) held->holds_ = std::max(0, held->holds_ - 1);
  // No button was taken at the down, so nothing clicks, even with a usable button under the
  // release point.
  if (!held) {
    if (under) return under->interactable() ? PressResult::Blocked : PressResult::NotInteractable;
    return raycast(point) ? PressResult::Blocked : PressResult::NotFound;
  }
  if (under != held) return PressResult::Blocked;
  // Checked again because the button may have stopped being interactable since the down.
  if (!held->interactable() || !held->isActiveAndEnabled()) return PressResult::NotInteractable;
  held->click();
  return PressResult::Pressed;
}

// Gives the pointer's last known point even after it has slid off the button, since the press is
// still held.
std::optional<glm::vec2> UiSystem::grabPoint(const Button& button) const {
  for (const auto& [id, h] : held_) {
    if (h.button.get() == &button) return h.point;
  }
  return std::nullopt;
}

PressResult UiSystem::tap(glm::vec2 point, int pointerId) {
  pointerDown(point, pointerId);
  return pointerUp(point, pointerId);
}

std::vector<Button*> UiSystem::buttonsNamed(std::string_view name) const {
  std::vector<Button*> out;
  for (Button* b : engine_.scene().findObjectsOfType<Button>(true)) {
    if (pathMatches(b->object(), name)) out.push_back(b);
  }
  return out;
}

Button* UiSystem::findButton(std::string_view name) const {
  for (Button* b : buttonsNamed(name)) {
    if (b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// Pressed here means that a tap at the centre would click; nothing is pressed yet, and `aim` is
// written only in that case. Only the centre is tested, so a button with a panel over its middle
// is Blocked even if its edges show. buttonAt() ignores interactable(), which is why that gets its
// own check afterwards.
PressResult UiSystem::reachability(Button& button, glm::vec2* aim) const {
  if (!button.isActiveAndEnabled()) return PressResult::Hidden;
  const Rect r = rectOf(button.object());
  const glm::vec2 c = r.center();
  if (r.width <= 0.f || r.height <= 0.f || !canvasRectOf(engine_).contains(c)) return PressResult::Blocked;
  if (buttonAt(c) != &button) return PressResult::Blocked;
  if (!button.interactable()) return PressResult::NotInteractable;
  if (aim) *aim = c;
  return PressResult::Pressed;
}

PressResult UiSystem::pressButton(Button& button) {
  glm::vec2 aim;
  const PressResult r = reachability(button, &aim);
  if (r != PressResult::Pressed) return r;
  return tap(aim, kScriptPointer);
}

// Names may repeat. With candidates hidden, blocked and pressable, the third is pressed; with
// hidden, blocked and not interactable, the answer is Blocked, from the first visible one.
PressResult UiSystem::pressButton(std::string_view name) {
  const std::vector<Button*> candidates = buttonsNamed(name);
  if (candidates.empty()) return PressResult::NotFound;
  // Report on the first visible one unless another of the same name can be tapped.
  PressResult first = PressResult::Hidden;
  bool sawVisible = false;
  for (Button* b : candidates) {
    const PressResult r = reachability(*b, nullptr);
    if (r == PressResult::Pressed) return pressButton(*b);
    if (r != PressResult::Hidden && !sawVisible) {
      first = r;
      sawVisible = true;
    }
  }
  return first;
}

namespace {

// The items one UI object draws, in its components' order.
void appendDrawItems(SceneObject& o, const Rect& r, const Parts& parts, std::vector<UiDrawItem>& items) {
  if (!parts.draws) return;
  // Only a button on this same object counts, so an icon on a child object keeps its own colour.
  const Button::Look* look = parts.button ? &parts.button->currentLook() : nullptr;
  const float rotation = parts.layout ? parts.layout->turn() : o.transform().eulerAngles().z;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled() || !c->isUiElement()) continue;
    const Role role = static_cast<const UiComponent&>(*c).uiRole();
    if (role != Role::Panel && role != Role::Image && role != Role::Text) continue;
    UiDrawItem item;
    item.object = &o;
    item.rect = r;
    // The full rectangle stands for what is visible unless an Image narrows it below.
    item.visibleRect = r;
    item.rotation = rotation;
    if (role == Role::Panel) {
      const auto* p = static_cast<const Panel*>(c.get());
      item.kind = UiDrawItem::Kind::Panel;
      item.color = p->color();
      item.sprite = p->sprite();
    } else if (role == Role::Image) {
      const auto* img = static_cast<const Image*>(c.get());
      item.kind = UiDrawItem::Kind::Image;
      item.color = img->color();
      item.sprite = img->sprite();
      item.preserveAspect = img->preserveAspect();
      const Image::Region region = img->visibleRegion(r);
      item.visibleRect = region.rect;
      item.uv = region.uv;
    } else {
      const auto* t = static_cast<const Text*>(c.get());
      item.kind = UiDrawItem::Kind::Text;
      item.color = t->color();
      item.text = t->text();
      item.fontSize = t->fontSize();
      item.alignment = t->alignment();
      item.wrap = t->wrap();
    }
    // The button's look tints the graphics of its own object.
    if (look && item.kind != UiDrawItem::Kind::Text) {
      item.color = item.color * look->tint;
      if (!look->sprite.empty()) item.sprite = look->sprite;
    }
    items.push_back(std::move(item));
  }
}

}  // namespace

std::vector<UiDrawItem> UiSystem::drawList() const {
  std::vector<UiDrawItem> items;
  walkInDrawOrder(engine_, [&](SceneObject& o, const Rect& r, const Parts& parts) { appendDrawItems(o, r, parts, items); });
  return items;
}

// Collects in one walk what tapTargets() and drawList() would each walk for, in the same order.
// Links between entries are indices, because the vectors move their elements as they grow.
UiView UiSystem::view() const {
  UiView v;
  // The shown objects above the one being visited, innermost last: the walk is depth first.
  std::vector<int> above;
  walkInDrawOrder(engine_, [&](SceneObject& o, const Rect& r, const Parts& parts) {
    // Entries are popped until the parent is on top. With B and C under A, the stack is A, B when
    // C arrives; B goes and C gets A's index. A new root empties the stack and gets -1.
    const Transform* parent = o.transform().parent();
    while (!above.empty() && &v.shown[static_cast<std::size_t>(above.back())].object->transform() != parent) above.pop_back();
    UiShown s{&o, above.empty() ? -1 : above.back(), parts.button, -1, r};
    const int index = static_cast<int>(v.shown.size());
    if (parts.button) {
      s.buttonObject = index;
    } else if (s.parent >= 0) {
      // The parent already carries any button it inherited, so one step up is enough at every
      // depth. An object's own button takes precedence.
      const UiShown& p = v.shown[static_cast<std::size_t>(s.parent)];
      s.button = p.button;
      s.buttonObject = p.buttonObject;
    }
    v.shown.push_back(s);
    above.push_back(index);
    if (parts.catchesTaps) v.tapTargets.push_back({&o, r});
    appendDrawItems(o, r, parts, v.items);
    // Fills only the slots for items just added: growing from 3 to 5 items gives entries 3 and 4
    // this object's index.
    v.itemObjects.resize(v.items.size(), index);
  });
  return v;
}

}  // namespace eng
