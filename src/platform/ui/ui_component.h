#pragma once
// Base of every UI component. An object that carries one belongs to the UI tree; a UI object
// with no UI ancestor is the root of one tree (a canvas).
#include "platform/scene/engine.h"

namespace eng {

class UiComponent : public Component {
 public:
  bool isUiElement() const final { return true; }
};

}  // namespace eng
