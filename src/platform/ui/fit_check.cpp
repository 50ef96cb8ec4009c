/*
 * Turns a laid-out UI into a list of items and tests that list for layout faults. layoutItems()
 * gathers what is drawn first and button tap areas second, one item per object. fitFaults() checks
 * each item alone against the canvas, the safe area and the touch size, then each pair for
 * overlap. It matches items to the design list by object address, so both lists must describe the
 * same live objects.
 */
#include "platform/ui/fit_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace eng {

namespace {

// Half a reference pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;

bool inside(const Rect& r, const Rect& frame) {
  return r.x >= frame.x - kSlack && r.y >= frame.y - kSlack && r.x + r.width <= frame.x + frame.width + kSlack &&
         r.y + r.height <= frame.y + frame.height + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

bool isAncestor(const SceneObject& a, const SceneObject& b) {
  for (const Transform* t = b.transform().parent(); t; t = t->parent()) {
    if (&t->object() == &a) return true;
  }
  return false;
}

std::string pathOf(const SceneObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->object().name() + "/" + path;
  return path;
}

std::string describe(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.width, r.height);
  return text;
}

}  // namespace

std::vector<LayoutItem> layoutItems(const UiSystem& ui) {
  std::vector<LayoutItem> items;
  std::set<const SceneObject*> seen;
  auto add = [&](const SceneObject& o, const Rect& r) {
    // The first rectangle added for an object wins: a button that is itself drawn keeps its draw
    // rectangle, and its tap target adds nothing later.
    if (!seen.insert(&o).second) return;
    bool control = false;
    for (const Button* b : o.getComponents<Button>()) control = control || (b->isActiveAndEnabled() && b->interactable());
    items.push_back({&o, r, control});
  };
  for (const UiDrawItem& d : ui.drawList()) {
    // A see-through graphic or an empty label shows nothing; it can still be a button.
    const bool shows = d.kind == UiDrawItem::Kind::Text ? !d.text.empty() : d.color.a > 0.f;
    if (d.object && shows) add(*d.object, d.rect);
  }
  for (const TapTarget& t : ui.tapTargets()) {
    if (t.object && !t.object->getComponents<Button>().empty()) add(*t.object, t.rect);
  }
  return items;
}

std::vector<std::string> fitFaults(const std::vector<LayoutItem>& items, const Rect& canvas, const Rect& safe,
                                   const std::vector<LayoutItem>& design) {
  std::vector<std::string> faults;
  std::map<const SceneObject*, Rect> designed;
  for (const LayoutItem& d : design) designed[d.object] = d.rect;
  for (const LayoutItem& i : items) {
    const std::string name = pathOf(*i.object);
    if (!inside(i.rect, canvas)) faults.push_back(name + " " + describe(i.rect) + " is partly off the screen " + describe(canvas));
    if (i.control && !inside(i.rect, safe)) faults.push_back(name + " " + describe(i.rect) + " is outside the safe area " + describe(safe));
    // The shorter side decides, with the slack taken off: 200 x 43 is reported, 200 x 43.5 passes.
    if (i.control && std::min(i.rect.width, i.rect.height) < kMinTouchTarget - kSlack) {
      faults.push_back(name + " " + describe(i.rect) + " is too small to tap");
    }
  }
  for (std::size_t a = 0; a < items.size(); ++a) {
    for (std::size_t b = a + 1; b < items.size(); ++b) {
      const LayoutItem &x = items[a], &y = items[b];
      // A child normally lies on its parent, so objects on one branch are skipped at any depth;
      // siblings are still compared.
      if (!overlap(x.rect, y.rect) || isAncestor(*x.object, *y.object) || isAncestor(*y.object, *x.object)) continue;
      // Two controls over each other are a fault anywhere: a tap reaches the wrong one.
      const auto dx = designed.find(x.object), dy = designed.find(y.object);
      // An item absent from the design list has no intended overlaps, so any overlap it has here
      // is reported.
      const bool meant = dx != designed.end() && dy != designed.end() && overlap(dx->second, dy->second);
      if (meant && !(x.control && y.control)) continue;
      faults.push_back(pathOf(*x.object) + " " + describe(x.rect) + " overlaps " + pathOf(*y.object) + " " + describe(y.rect));
    }
  }
  return faults;
}

}  // namespace eng
