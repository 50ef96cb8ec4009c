#pragma once
// Base of every UI component. An object that carries one belongs to the UI tree; a UI object
// with no UI ancestor is the root of one tree (a canvas).
#include "platform/scene/engine.h"

namespace eng {

class UiComponent : public Component {
 public:
  /// What a component is to the UI walk. Each class says so itself, so the walk that runs every
  /// frame over every UI object reads a tag instead of testing each component's type.
  enum class Role : unsigned char { Other, Layout, Canvas, Button, Panel, Image, Text };

  bool isUiElement() const final { return true; }
  Role uiRole() const { return role_; }

 protected:
  Role role_ = Role::Other;
};

}  // namespace eng
