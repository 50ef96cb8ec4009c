#include "autopilot/screen.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace autopilot {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> pathOf(const eng::SceneObject& o) {
  std::vector<std::string> path;
  for (const eng::Transform* t = o.transform().parent(); t; t = t->parent()) path.push_back(t->object().name());
  std::reverse(path.begin(), path.end());
  return path;
}

// "Comfort/Fill" names an object called Fill somewhere inside one called Comfort.
bool named(const std::vector<std::string>& path, const std::string& self, const Names& names) {
  for (const std::string& n : names) {
    const auto slash = n.rfind('/');
    if (slash == std::string::npos) {
      if (sameWords(self, n)) return true;
      continue;
    }
    if (!sameWords(self, std::string_view(n).substr(slash + 1))) continue;
    // Each earlier part must be an ancestor, in order from the outside in.
    std::size_t at = 0;
    bool all = true;
    std::string_view rest = std::string_view(n).substr(0, slash);
    while (all && !rest.empty()) {
      const auto cut = rest.find('/');
      const std::string_view part = rest.substr(0, cut);
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
      while (at < path.size() && !sameWords(path[at], part)) ++at;
      all = at < path.size();
      ++at;
    }
    if (all) return true;
  }
  return false;
}

bool inside(const std::vector<std::string>& path, const std::string& self, const Names& within) {
  if (within.empty()) return true;
  if (calledAny(self, within)) return true;
  return std::any_of(path.begin(), path.end(), [&](const std::string& p) { return calledAny(p, within); });
}

const eng::Button* ownButton(const eng::SceneObject& o) {
  for (const auto& c : o.components()) {
    const auto* b = dynamic_cast<const eng::Button*>(c.get());
    if (b && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// The button an object belongs to: on it or on the nearest object above it. Siblings share
// their ancestors, so what each object was found to belong to is kept for the capture.
class ButtonOwners {
 public:
  const eng::Button* of(const eng::SceneObject& o) {
    if (auto it = known_.find(&o); it != known_.end()) return it->second;
    const eng::Transform* parent = o.transform().parent();
    const eng::Button* own = ownButton(o);
    const eng::Button* b = own ? own : parent ? of(parent->object()) : nullptr;
    known_.emplace(&o, b);
    return b;
  }

 private:
  std::unordered_map<const eng::SceneObject*, const eng::Button*> known_;
};

char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

float area(const eng::Rect& r) { return std::max(0.f, r.width) * std::max(0.f, r.height); }

}  // namespace

bool sameWords(std::string_view a, std::string_view b) {
  // Called for every name against every word of the vocabulary each frame: compare in place.
  a = trimmed(a);
  b = trimmed(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerChar(x) == lowerChar(y); });
}

bool calledAny(std::string_view name, const Names& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameWords(name, n); });
}

std::optional<long> numberIn(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    long value = 0;
    std::size_t j = i;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == ',')) {
      if (text[j] != ',') value = value * 10 + (text[j] - '0');
      ++j;
    }
    const bool negative = i > 0 && text[i - 1] == '-';
    return negative ? -value : value;
  }
  return std::nullopt;
}

Screen Screen::capture(const eng::UiSystem& ui) {
  Screen screen;
  // One walk of the UI gives what is shown, what catches taps and what is drawn.
  const eng::UiView view = ui.view();
  screen.shown_.reserve(view.shown.size());
  for (const eng::SceneObject* o : view.shown) screen.shown_.push_back(o->name());
  std::vector<const eng::Button*> seen;
  ButtonOwners owners;
  const std::vector<eng::TapTarget>& targets = view.tapTargets;
  for (const eng::UiDrawItem& item : view.items) {
    if (!item.object) continue;
    const eng::SceneObject& o = *item.object;
    if (item.kind == eng::UiDrawItem::Kind::Text) {
      screen.texts_.push_back({item.text, o.name(), pathOf(o), item.rect});
    } else if (item.kind == eng::UiDrawItem::Kind::Image) {
      const float full = area(item.rect);
      screen.images_.push_back({o.name(), pathOf(o), item.sprite, item.rect, full > 0.f ? area(item.visibleRect) / full : 0.f});
    }
    const eng::Button* b = owners.of(o);
    if (!b) continue;
    auto it = std::find(seen.begin(), seen.end(), b);
    if (it == seen.end()) {
      const eng::SceneObject& bo = b->object();
      const eng::Rect r = eng::rectOf(bo);
      // A person can tap only what is on top at the button's middle.
      if (eng::UiSystem::buttonAt(targets, r.center()) != b) continue;
      seen.push_back(b);
      SeenButton sb;
      sb.button = eng::Handle<eng::Button>(const_cast<eng::Button*>(b));
      sb.name = bo.name();
      sb.path = pathOf(bo);
      sb.rect = r;
      sb.interactable = b->interactable();
      screen.buttons_.push_back(std::move(sb));
      it = seen.end() - 1;
    }
    SeenButton& sb = screen.buttons_[static_cast<std::size_t>(it - seen.begin())];
    if (item.kind == eng::UiDrawItem::Kind::Text && !trimmed(item.text).empty()) {
      if (!sb.label.empty()) sb.label += ' ';
      sb.label += std::string(trimmed(item.text));
    } else if (item.kind != eng::UiDrawItem::Kind::Text && &o == &b->object() && !item.sprite.empty()) {
      sb.sprite = item.sprite;
    }
  }
  return screen;
}

bool Screen::shows(std::string_view name) const {
  return std::any_of(shown_.begin(), shown_.end(), [&](const std::string& n) { return sameWords(n, name); });
}

bool Screen::showsAny(const Names& names) const {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return shows(n); });
}

bool Screen::showsText(std::string_view fragment) const {
  const std::string f = lower(fragment);
  return std::any_of(texts_.begin(), texts_.end(), [&](const SeenText& t) { return lower(t.text).find(f) != std::string::npos; });
}

const SeenButton* Screen::button(const Names& names, const Names& within) const {
  for (const SeenButton& b : buttons_) {
    if (!inside(b.path, b.name, within)) continue;
    if (named(b.path, b.name, names) || (!b.label.empty() && calledAny(b.label, names))) return &b;
  }
  return nullptr;
}

std::vector<const SeenButton*> Screen::buttonsWithin(const Names& within) const {
  std::vector<const SeenButton*> out;
  for (const SeenButton& b : buttons_) {
    if (inside(b.path, b.name, within)) out.push_back(&b);
  }
  return out;
}

const SeenText* Screen::text(const Names& names, const Names& within) const {
  for (const SeenText& t : texts_) {
    if (inside(t.path, t.name, within) && named(t.path, t.name, names)) return &t;
  }
  return nullptr;
}

const SeenImage* Screen::image(const Names& names, const Names& within) const {
  for (const SeenImage& i : images_) {
    if (inside(i.path, i.name, within) && named(i.path, i.name, names)) return &i;
  }
  return nullptr;
}

}  // namespace autopilot
