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

bool catchesTaps(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget()) return true;
    if (dynamic_cast<const Button*>(c.get())) return true;
  }
  return false;
}

Button* enabledButtonOnOrAbove(SceneObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent()) {
    for (Button* b : t->object().getComponents<Button>()) {
      if (b->isActiveAndEnabled()) return b;
    }
  }
  return nullptr;
}

void visit(SceneObject& o, const std::function<void(SceneObject&, const Rect&)>& fn) {
  if (!o.alive() || !o.activeSelf()) return;
  fn(o, rectOf(o));
  const auto children = o.transform().children();
  for (Transform* child : children) visit(child->object(), fn);
}

// "Panel/Row/Select" matches an object named Select under Row under Panel.
bool pathMatches(const SceneObject& o, std::string_view path) {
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
  std::vector<std::pair<int, SceneObject*>> roots;
  for (SceneObject* o : engine_.scene().uiRoots()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    const Canvas* canvas = o->getComponent<Canvas>();
    roots.emplace_back(canvas ? canvas->sortingOrder() : 0, o);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, root] : roots) visit(*root, fn);
}

std::vector<TapTarget> UiSystem::tapTargets() const {
  std::vector<TapTarget> out;
  forEachInDrawOrder([&](SceneObject& o, const Rect& r) {
    if (catchesTaps(o)) out.push_back({&o, r});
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
  if (Button* old = h.button.get(); old && h.over) old->holds_ = std::max(0, old->holds_ - 1);
  h = Held{};
  Button* b = buttonAt(point);
  if (!b || !b->interactable()) return;
  h.button = b;
  h.over = true;
  ++b->holds_;
}

void UiSystem::pointerMove(glm::vec2 point, int pointerId) {
  auto it = held_.find(pointerId);
  if (it == held_.end()) return;
  Held& h = it->second;
  Button* b = h.button.get();
  if (!b) return;
  const bool over = buttonAt(point) == b;
  if (over == h.over) return;
  h.over = over;
  b->holds_ = over ? b->holds_ + 1 : std::max(0, b->holds_ - 1);
}

PressResult UiSystem::pointerUp(glm::vec2 point, int pointerId) {
  Held h;
  if (auto it = held_.find(pointerId); it != held_.end()) {
    h = it->second;
    held_.erase(it);
  }
  Button* under = buttonAt(point);
  Button* held = h.button.get();
  if (held && h.over) held->holds_ = std::max(0, held->holds_ - 1);
  if (!held) {
    if (under) return under->interactable() ? PressResult::Blocked : PressResult::NotInteractable;
    return raycast(point) ? PressResult::Blocked : PressResult::NotFound;
  }
  if (under != held) return PressResult::Blocked;
  if (!held->interactable() || !held->isActiveAndEnabled()) return PressResult::NotInteractable;
  held->click();
  return PressResult::Pressed;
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
void appendDrawItems(SceneObject& o, const Rect& r, std::vector<UiDrawItem>& items) {
  const Button* button = nullptr;
  for (Button* b : o.getComponents<Button>()) {
    if (b->enabled()) {
      button = b;
      break;
    }
  }
  const Button::Look* look = button ? &button->currentLook() : nullptr;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    UiDrawItem item;
    item.object = &o;
    item.rect = r;
    item.visibleRect = r;
    item.rotation = o.transform().eulerAngles().z;
    if (const auto* p = dynamic_cast<const Panel*>(c.get())) {
      item.kind = UiDrawItem::Kind::Panel;
      item.color = p->color();
      item.sprite = p->sprite();
    } else if (const auto* img = dynamic_cast<const Image*>(c.get())) {
      item.kind = UiDrawItem::Kind::Image;
      item.color = img->color();
      item.sprite = img->sprite();
      item.preserveAspect = img->preserveAspect();
      const Image::Region region = img->visibleRegion(r);
      item.visibleRect = region.rect;
      item.uv = region.uv;
    } else if (const auto* t = dynamic_cast<const Text*>(c.get())) {
      item.kind = UiDrawItem::Kind::Text;
      item.color = t->color();
      item.text = t->text();
      item.fontSize = t->fontSize();
      item.alignment = t->alignment();
      item.wrap = t->wrap();
    } else {
      continue;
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
  forEachInDrawOrder([&](SceneObject& o, const Rect& r) { appendDrawItems(o, r, items); });
  return items;
}

UiView UiSystem::view() const {
  UiView v;
  forEachInDrawOrder([&](SceneObject& o, const Rect& r) {
    v.shown.push_back(&o);
    if (catchesTaps(o)) v.tapTargets.push_back({&o, r});
    appendDrawItems(o, r, v.items);
  });
  return v;
}

}  // namespace eng
