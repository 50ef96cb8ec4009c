#pragma once
// Shorthands for building UI trees in scene builders and tests. Each makes a child object of
// `parent` (or a root) laid out by `layout` and returns its main component.
#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace eng::ui {

/// A root filling the canvas (the whole window); trees with a higher sorting order draw on top.
SceneObject& canvas(Scene& scene, std::string name, int sortingOrder = 0);
/// An object with only a layout (a group that shows or hides together).
SceneObject& group(SceneObject& parent, std::string name, const RectLayout& layout = {});
Panel& panel(SceneObject& parent, std::string name, const RectLayout& layout = {},
             const Color& background = {0.08f, 0.1f, 0.14f, 0.85f});
Text& text(SceneObject& parent, std::string name, const RectLayout& layout, std::string value, float fontSize = 24.f);
Image& image(SceneObject& parent, std::string name, const RectLayout& layout, std::string sprite = {});
/// A button with an image (its background) and, when `label` is given, a child text "Text".
Button& button(SceneObject& parent, std::string name, const RectLayout& layout, std::string label = {},
               std::function<void()> onClick = {});

}  // namespace eng::ui
