/*
 * Takes a snapshot of the UI as flat lists of texts, images and reachable buttons, then answers
 * searches by name, by label and by what lies above an object. capture builds a node list whose
 * entries point to their parents by index, and the searches climb those indices until they reach
 * -1. Names are compared without regard to case or outer blanks. Searches hand out pointers into
 * the snapshot's own lists, so they last no longer than the Screen they came from.
 */
#include "autopilot/screen.h"

#include <algorithm>
#include <cctype>

#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace autopilot {

namespace {

// The blanks of std::isspace in the C locale, without a library call per character: names are
// compared by the hundred each frame.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Equal without regard to case; both already trimmed.
bool sameTrimmed(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerChar(x) == lowerChar(y); });
}

float area(const eng::Rect& r) { return std::max(0.f, r.width) * std::max(0.f, r.height); }

}  // namespace

bool sameWords(std::string_view a, std::string_view b) {
  // Called for every name against every word of the vocabulary each frame: compare in place.
  return sameTrimmed(trimmed(a), trimmed(b));
}

bool calledAny(std::string_view name, const Names& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameWords(name, n); });
}

// Reads the first whole number in the text and ignores what follows. "$ 1,250" gives 1250 because
// commas are skipped, "3.50" gives 3, and "Mid stop 1 of 2" gives 1. A minus counts when it
// touches the first digit, so "- 40" gives 40. Text without a digit gives nullopt.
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
  eng::UiView view = ui.view();
  std::vector<Node>& nodes = screen.nodes_;
  nodes.reserve(view.shown.size());
  // Nodes are added in the order of view.shown, so an index into one is valid for the other; the
  // code below relies on this.
  for (const eng::UiShown& s : view.shown) nodes.push_back({s.object->name(), s.parent});
  // Nodes added after this point are ancestors that the view did not list. They serve searches by
  // parent, while shows() stops at this count.
  screen.shownCount_ = nodes.size();
  for (std::size_t i = 0; i < screen.shownCount_; ++i) {
    if (nodes[i].parent >= 0) continue;
    std::size_t below = i;
    // Climbs from a root of the view to the top of the scene and links each ancestor as it is
    // added, so a name above the UI can still be matched. Indices are used because push_back may
    // move the nodes.
    for (const eng::Transform* t = view.shown[i].object->transform().parent(); t; t = t->parent()) {
      nodes.push_back({t->object().name(), -1});
      nodes[below].parent = static_cast<int>(nodes.size() - 1);
      below = nodes.size() - 1;
    }
  }

  // The buttons met so far, kept or (out of reach) not, by their place in buttons_.
  std::vector<const eng::Button*> seen, unreachable;
  const std::vector<eng::TapTarget>& targets = view.tapTargets;
  for (std::size_t i = 0; i < view.items.size(); ++i) {
    eng::UiDrawItem& item = view.items[i];
    const auto at = static_cast<std::size_t>(view.itemObjects[i]);
    const eng::UiShown& shown = view.shown[at];
    if (item.kind == eng::UiDrawItem::Kind::Text) {
      screen.texts_.push_back({item.text, nodes[at].name, shown.parent, item.rect});
    } else if (item.kind == eng::UiDrawItem::Kind::Image) {
      const float full = area(item.rect);
      // The last value is the share of the image left visible: 100 by 50 with 100 by 25 showing
      // gives 0.5. An image without area gets 0, which avoids dividing by zero.
      screen.images_.push_back({nodes[at].name, shown.parent, item.sprite, item.rect, full > 0.f ? area(item.visibleRect) / full : 0.f});
    }
    const eng::Button* b = shown.button;
    // Buttons are met through the items drawn for them, so one that draws nothing is not listed.
    if (!b || std::find(unreachable.begin(), unreachable.end(), b) != unreachable.end()) continue;
    auto it = std::find(seen.begin(), seen.end(), b);
    if (it == seen.end()) {
      const eng::UiShown& owner = view.shown[static_cast<std::size_t>(shown.buttonObject)];
      // A person can tap only what is on top at the button's middle.
      if (eng::UiSystem::buttonAt(targets, owner.rect.center()) != b) {
        unreachable.push_back(b);
        continue;
      }
      seen.push_back(b);
      SeenButton sb;
      sb.button = eng::Handle<eng::Button>(shown.button);
      sb.name = nodes[static_cast<std::size_t>(shown.buttonObject)].name;
      sb.parent = owner.parent;
      sb.rect = owner.rect;
      sb.interactable = b->interactable();
      screen.buttons_.push_back(std::move(sb));
      // push_back may have moved the storage, so the iterator is taken anew.
      it = seen.end() - 1;
    }
    SeenButton& sb = screen.buttons_[static_cast<std::size_t>(it - seen.begin())];
    if (item.kind == eng::UiDrawItem::Kind::Text && !trimmed(item.text).empty()) {
      // Several texts on one button join with a blank in drawing order: "Play" and "Now" become
      // "Play Now".
      if (!sb.label.empty()) sb.label += ' ';
      sb.label += trimmed(item.text);
    } else if (item.kind != eng::UiDrawItem::Kind::Text && static_cast<int>(at) == shown.buttonObject && !item.sprite.empty()) {
      // Taken from the button's own object, so an icon on a part below it does not replace the
      // button's picture.
      sb.sprite = item.sprite;
    }
  }
  return screen;
}

// Starts at the parent, so the object's own name is not tested; inside() adds that test.
bool Screen::under(int parent, const Names& names) const {
  for (int at = parent; at >= 0; at = nodes_[static_cast<std::size_t>(at)].parent) {
    if (calledAny(nodes_[static_cast<std::size_t>(at)].name, names)) return true;
  }
  return false;
}

// An entry is either a plain name or a path such as "Shop/Row/Buy". The path asks for a Buy with a
// Row somewhere above it and a Shop above that; other objects may lie between. One matching entry
// is enough.
bool Screen::named(int parent, std::string_view self, const Names& names) const {
  for (const std::string& n : names) {
    const auto slash = n.rfind('/');
    if (slash == std::string::npos) {
      if (sameWords(self, n)) return true;
      continue;
    }
    if (!sameWords(self, std::string_view(n).substr(slash + 1))) continue;
    // Each earlier part must be an object above, in order from the outside in: matched here
    // from the inside out, which finds the same. A '/' just before the last part marks no part.
    std::string_view rest = std::string_view(n).substr(0, slash);
    bool all = true;
    // An entry such as "/Buy" has nothing before the slash and matches on its last part alone.
    if (!rest.empty()) {
      if (rest.back() == '/') rest.remove_suffix(1);
      int at = parent;
      while (true) {
        const auto cut = rest.rfind('/');
        const std::string_view part = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
        while (at >= 0 && !sameWords(nodes_[static_cast<std::size_t>(at)].name, part)) at = nodes_[static_cast<std::size_t>(at)].parent;
        // The climb passed the top without finding this part, so the entry fails and the next one
        // is tried.
        if (at < 0) {
          all = false;
          break;
        }
        // The search goes on above the match, so one object cannot stand for two parts. Taking the
        // nearest match leaves the most ancestors for the parts still to come.
        at = nodes_[static_cast<std::size_t>(at)].parent;
        if (cut == std::string_view::npos) break;
        rest = rest.substr(0, cut);
      }
    }
    if (all) return true;
  }
  return false;
}

// An empty `within` sets no bounds. Otherwise the object itself may carry the name, or something
// above it.
bool Screen::inside(int parent, std::string_view self, const Names& within) const {
  return within.empty() || calledAny(self, within) || under(parent, within);
}

bool Screen::shows(std::string_view name) const {
  const std::string_view want = trimmed(name);
  // Stops at shownCount_, so an ancestor added just for climbing does not count as shown.
  return std::any_of(nodes_.begin(), nodes_.begin() + static_cast<std::ptrdiff_t>(shownCount_),
                     [&](const Node& n) { return sameTrimmed(trimmed(n.name), want); });
}

bool Screen::showsAny(const Names& names) const {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return shows(n); });
}

// Finds the fragment inside a longer text too, ignoring case. Blanks are not trimmed here, so
// those in the fragment must match.
bool Screen::showsText(std::string_view fragment) const {
  const std::string f = lower(fragment);
  return std::any_of(texts_.begin(), texts_.end(), [&](const SeenText& t) { return lower(t.text).find(f) != std::string::npos; });
}

const SeenButton* Screen::button(const Names& names, const Names& within) const {
  for (const SeenButton& b : buttons_) {
    if (!inside(b.parent, b.name, within)) continue;
    // The joined label must match as a whole, and it is compared as plain words: a path with
    // slashes works for object names only.
    if (named(b.parent, b.name, names) || (!b.label.empty() && calledAny(b.label, names))) return &b;
  }
  return nullptr;
}

std::vector<const SeenButton*> Screen::buttonsWithin(const Names& within) const {
  std::vector<const SeenButton*> out;
  for (const SeenButton& b : buttons_) {
    if (inside(b.parent, b.name, within)) out.push_back(&b);
  }
  return out;
}

const SeenText* Screen::text(const Names& names, const Names& within) const {
  for (const SeenText& t : texts_) {
    // With several matches the first in drawing order is returned.
    if (inside(t.parent, t.name, within) && named(t.parent, t.name, names)) return &t;
  }
  return nullptr;
}

const SeenImage* Screen::image(const Names& names, const Names& within) const {
  for (const SeenImage& i : images_) {
    if (inside(i.parent, i.name, within) && named(i.parent, i.name, names)) return &i;
  }
  return nullptr;
}

}  // namespace autopilot
