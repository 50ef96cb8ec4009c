/*
 * Builds UI objects in layers: group() makes a child object with its RectTransform, and the panel,
 * text, image and button helpers add their component to the object it returns.
 */
#include "platform/ui/ui_builder.h"

namespace eng::ui {

SceneObject& canvas(Scene& scene, std::string name, int sortingOrder) {
  SceneObject& o = scene.createObject(std::move(name));
  o.addComponent<RectTransform>();
  o.addComponent<Canvas>(sortingOrder);
  return o;
}

SceneObject& group(SceneObject& parent, std::string name, const RectLayout& layout) {
  SceneObject& o = parent.scene().createObject(std::move(name), &parent);
  o.addComponent<RectTransform>(layout);
  return o;
}

Panel& panel(SceneObject& parent, std::string name, const RectLayout& layout, const Color& background) {
  return group(parent, std::move(name), layout).addComponent<Panel>(background);
}

Text& text(SceneObject& parent, std::string name, const RectLayout& layout, std::string value, float fontSize) {
  return group(parent, std::move(name), layout).addComponent<Text>(std::move(value), fontSize);
}

Image& image(SceneObject& parent, std::string name, const RectLayout& layout, std::string sprite) {
  return group(parent, std::move(name), layout).addComponent<Image>(std::move(sprite));
}

Button& button(SceneObject& parent, std::string name, const RectLayout& layout, std::string label,
               std::function<void()> onClick) {
  SceneObject& o = group(parent, std::move(name), layout);
  // The image sits on the button's own object because the button's look tints only the graphics
  // there.
  o.addComponent<Image>().setColor({0.93f, 0.93f, 0.93f, 1.f});
  Button& b = o.addComponent<Button>();
  // As a child, the label comes after the button's image in drawing order and so lands on top of
  // it.
  if (!label.empty()) text(o, "Text", RectLayout::stretch(), std::move(label));
  // Calling an empty std::function throws std::bad_function_call, so an empty one is not
  // registered.
  if (onClick) b.addListener(std::move(onClick));
  return b;
}

}  // namespace eng::ui
