#pragma once
// The UI service: walks the UI trees of the current scene in drawing order, finds what lies
// under a pointer, presses buttons, and lists what the shell draws.
//
// Pointer positions are reference pixels of the canvas (origin bottom-left, y up; see UiScreen
// for window pixels). Only objects active in the hierarchy take part: a hidden panel, and all on it,
// ignores taps. The topmost raycast target under the pointer takes the tap; it reaches the
// nearest enabled Button on it or above it in the tree. A tap is a press and a release over the
// same button; pressButton() aims a tap at the centre of the named button, so it works only
// when a person could tap that button too.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/rect.h"
#include "platform/ui/text.h"

namespace eng {

class Button;

enum class PressResult {
  Pressed,          ///< the button's listeners ran
  NotFound,         ///< no such button / nothing under the pointer
  Hidden,           ///< the button exists but is not active and enabled
  Blocked,          ///< something else is on top there, it lies off screen, or the pointer slid off
  NotInteractable,  ///< reached, but not interactable
};
const char* toString(PressResult r);

/// One thing to draw, in drawing order (later items over earlier ones).
struct UiDrawItem {
  enum class Kind { Panel, Image, Text };
  Kind kind = Kind::Panel;
  /// Valid until the scene changes or the object is destroyed; read it within the frame.
  const SceneObject* object = nullptr;
  /// The element's rectangle, reference pixels.
  Rect rect;
  /// The part of it to draw (a filled image draws part of itself) and its texture coordinates.
  Rect visibleRect;
  Rect uv{0.f, 0.f, 1.f, 1.f};
  /// Graphic colour with the button tint applied.
  Color color;
  /// Sprite to draw (the button look's if it has one); empty: plain colour.
  std::string sprite;
  bool preserveAspect = false;
  /// Degrees clockwise on screen about the rectangle's centre: the object's turn about z (an
  /// on-screen steering wheel). Taps still use the unturned rectangle.
  float rotation = 0.f;
  // Text only.
  std::string text;
  float fontSize = 0.f;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool wrap = true;
};

/// An object that catches taps, with its rectangle on the canvas (reference pixels).
struct TapTarget {
  SceneObject* object = nullptr;
  Rect rect;
};

/// An object shown this frame, where it hangs in the tree of what is shown.
struct UiShown {
  const SceneObject* object = nullptr;
  /// Its parent's index in UiView::shown; -1 for the root of a tree.
  int parent = -1;
  /// The button a tap on it reaches (the nearest enabled one on it or above it), or null, and
  /// the index of that button's object in UiView::shown.
  Button* button = nullptr;
  int buttonObject = -1;
  Rect rect;
};

/// One walk of the UI in drawing order: what is drawn, what catches taps, and every object shown.
struct UiView {
  std::vector<UiDrawItem> items;
  /// For each of `items`, the index in `shown` of the object that draws it.
  std::vector<int> itemObjects;
  std::vector<TapTarget> tapTargets;
  std::vector<UiShown> shown;
};

class UiSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}

  /// The topmost object under `point` that catches taps, or null.
  SceneObject* raycast(glm::vec2 point) const;
  /// The button a tap at `point` would reach (interactable or not), or null.
  Button* buttonAt(glm::vec2 point) const;

  /// Everything that catches taps, in drawing order (the last one under a point is on top). One
  /// scan of the scene for callers that ask about many points in the same frame.
  std::vector<TapTarget> tapTargets() const;
  static SceneObject* raycast(const std::vector<TapTarget>& targets, glm::vec2 point);
  static Button* buttonAt(const std::vector<TapTarget>& targets, glm::vec2 point);

  void pointerDown(glm::vec2 point, int pointerId = 0);
  void pointerMove(glm::vec2 point, int pointerId = 0);
  PressResult pointerUp(glm::vec2 point, int pointerId = 0);
  /// Down and up at `point`.
  PressResult tap(glm::vec2 point, int pointerId = 0);
  /// Where the pointer that pressed `button` is now, while it stays down, even slid off it (a
  /// dragged control such as a wheel follows its own finger, whatever the others do); none when
  /// no pointer holds it.
  std::optional<glm::vec2> grabPoint(const Button& button) const;

  /// Taps the button with this object name (or a path "Panel/Row/Select" matching the end of
  /// its place in the tree). Among several, the first one that a tap can reach.
  PressResult pressButton(std::string_view name);
  /// Taps `button` at its centre: the same path as a person's tap.
  PressResult pressButton(Button& button);
  /// The first active and enabled button matching `name` as pressButton() matches it, or null.
  Button* findButton(std::string_view name) const;

  /// Everything to draw this frame, in order.
  std::vector<UiDrawItem> drawList() const;
  /// The draw list, the tap targets and the objects shown, from a single walk of the UI.
  UiView view() const;
  /// Visits every active UI object in drawing order with its rectangle. `fn` must leave the
  /// tree as it is (the walk does not copy each object's list of children).
  void forEachInDrawOrder(const std::function<void(SceneObject&, const Rect&)>& fn) const;

 private:
  static constexpr int kScriptPointer = -1;
  struct Held {
    Handle<Button> button;
    bool over = false;
    glm::vec2 point{0.f, 0.f};
  };
  std::vector<Button*> buttonsNamed(std::string_view name) const;
  PressResult reachability(Button& button, glm::vec2* aim) const;

  Engine& engine_;
  std::map<int, Held> held_;
};

}  // namespace eng
