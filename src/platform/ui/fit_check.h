#pragma once
// Walks a laid-out UI and names what a player on another screen shape would trip over: an item
// partly off the screen, a control under a notch or a rounded corner (outside the safe area), a
// control too small for a thumb, and two items overlapping that do not overlap on the design
// screen. Run it over every screen of the game at each window size (tests do).
#include <string>
#include <vector>

#include "platform/render/rect.h"

namespace eng {

class SceneObject;
class UiSystem;

/// About 7 mm at a phone's density, in reference pixels.
inline constexpr float kMinTouchTarget = 44.f;

/// What is shown, with its rectangle: drawn panels, images and labels, and buttons.
struct LayoutItem {
  const SceneObject* object = nullptr;
  Rect rect;
  bool control = false;  ///< an active, interactable button
};
std::vector<LayoutItem> layoutItems(const UiSystem& ui);

/// Faults of `items` on a canvas with its safe part, in words naming the objects by their place
/// in the tree. `design`: the same screen laid out on the design screen; overlaps it already
/// has are meant (a label on its band) and not reported, unless both are controls.
std::vector<std::string> fitFaults(const std::vector<LayoutItem>& items, const Rect& canvas, const Rect& safe,
                                   const std::vector<LayoutItem>& design);

}  // namespace eng
