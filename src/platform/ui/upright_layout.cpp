#include "platform/ui/upright_layout.h"

#include "platform/ui/ui_screen.h"

namespace eng {

bool isUpright(const Rect& canvas) { return canvas.height > canvas.width; }

void UprightLayout::awake() { fit(isUpright(canvasRectOf(engine()))); }

void UprightLayout::fit(bool uprightScreen) {
  if (applied_ && uprightNow_ == uprightScreen) return;
  auto* rect = object().getComponent<RectTransform>();
  if (!rect) return;
  // On a wide screen before any swap the object is as it was made: nothing to do.
  if (!applied_ && !uprightScreen) {
    applied_ = true;
    return;
  }
  rect->setLayout(uprightScreen ? upright_ : wide_);
  applied_ = true;
  uprightNow_ = uprightScreen;
}

SceneObject& uprightLayout(SceneObject& object, const RectLayout& upright) {
  const auto* rect = object.getComponent<RectTransform>();
  RectLayout wide;
  if (rect) wide = {rect->anchorMin(), rect->anchorMax(), rect->pivot(), rect->anchoredPosition(), rect->sizeDelta()};
  object.addComponent<UprightLayout>(wide, upright);
  return object;
}

}  // namespace eng
