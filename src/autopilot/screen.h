#pragma once
// What is on the screen this frame, as a person would read it: the UI objects that are shown,
// their texts and pictures, and the buttons a tap can reach. Taken from the UI's draw list, so
// a hidden panel and everything covered by another one are not there.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/rect.h"
#include "platform/scene/handle.h"

namespace eng {
class Button;
class SceneObject;
class UiSystem;
}  // namespace eng

namespace autopilot {

/// Ways a thing on screen may be called: object names or visible labels, compared without
/// regard to case or surrounding blanks. "Comfort/Fill" names an object called Fill somewhere
/// inside one called Comfort.
using Names = std::vector<std::string>;

// Where a thing on screen hangs: `parent` is the index of the object above it among the
// capture's objects (-1 at the top), so that its path of names is read off the capture's tree
// without a copy for each thing.

struct SeenText {
  std::string text;
  std::string name;                 ///< the label's object name
  int parent = -1;
  eng::Rect rect;
};

struct SeenImage {
  std::string name;
  int parent = -1;
  std::string sprite;
  eng::Rect rect;
  float fill = 1.f;                 ///< how much of a filled bar shows, 0..1
};

struct SeenButton {
  eng::Handle<eng::Button> button;
  std::string name;
  int parent = -1;
  std::string label;                ///< the texts on it, joined by spaces
  std::string sprite;               ///< the picture it shows
  eng::Rect rect;
  bool interactable = true;
};

class Screen {
 public:
  /// Reads the current frame's UI. Only buttons that a tap at their centre would reach are
  /// kept (a panel over them hides them).
  static Screen capture(const eng::UiSystem& ui);

  /// A UI object with this name is shown.
  bool shows(std::string_view name) const;
  bool showsAny(const Names& names) const;
  /// A text that contains `fragment` (case-insensitive) is shown.
  bool showsText(std::string_view fragment) const;

  /// The first reachable button called one of `names`, inside a shown object called one of
  /// `within` (anywhere when `within` is empty).
  const SeenButton* button(const Names& names, const Names& within = {}) const;
  /// Every reachable button inside a shown object called one of `within`, in drawing order.
  std::vector<const SeenButton*> buttonsWithin(const Names& within) const;
  const SeenText* text(const Names& names, const Names& within = {}) const;
  const SeenImage* image(const Names& names, const Names& within = {}) const;

  const std::vector<SeenText>& texts() const { return texts_; }
  const std::vector<SeenButton>& buttons() const { return buttons_; }
  const std::vector<SeenImage>& images() const { return images_; }
  /// The object `parent` (a thing's parent) or one above it is called one of `names`.
  bool under(int parent, const Names& names) const;

 private:
  struct Node {
    std::string name;
    int parent = -1;
  };
  // Called one of `names` as button() and text() match them: "Comfort/Fill" needs a Comfort
  // above the Fill.
  bool named(int parent, std::string_view self, const Names& names) const;
  bool inside(int parent, std::string_view self, const Names& within) const;

  std::vector<SeenText> texts_;
  std::vector<SeenImage> images_;
  std::vector<SeenButton> buttons_;
  // Every object shown, in drawing order, then the objects outside the UI that its trees hang
  // under (they count in paths, not as shown).
  std::vector<Node> nodes_;
  std::size_t shownCount_ = 0;
};

/// Case-insensitive, blank-trimmed equality.
bool sameWords(std::string_view a, std::string_view b);
/// True when `name` is one of `names`.
bool calledAny(std::string_view name, const Names& names);
/// The whole number in a text such as "$ 166" or "12 KM" (the first run of digits, with a
/// minus sign before it), or nullopt.
std::optional<long> numberIn(std::string_view text);

}  // namespace autopilot
