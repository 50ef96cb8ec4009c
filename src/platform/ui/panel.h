#pragma once
// A panel's background: a colour, optionally a sprite. A panel is an ordinary scene object;
// its active flag shows or hides it with everything on it. It catches taps by default, so a
// panel shown over others keeps taps from reaching their buttons.
#include <string>

#include "platform/ui/graphic.h"

namespace eng {

class Panel : public ComponentOf<Panel, Graphic> {
 public:
  explicit Panel(const Color& background = {0.08f, 0.1f, 0.14f, 0.85f}, std::string sprite = {}) : sprite_(std::move(sprite)) {
    role_ = Role::Panel;
    color_ = background;
  }
  /// Empty: the colour alone.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string s) { sprite_ = std::move(s); }

 private:
  std::string sprite_;
};

}  // namespace eng
