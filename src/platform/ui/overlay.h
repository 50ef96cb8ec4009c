#pragma once
// Immediate-mode overlay: components' onGUI calls push draw commands here each frame; the
// shell draws them last, over the scene and the UI tree, in the order pushed. The list is
// emptied when the next frame begins, so it always holds exactly the last frame's commands.
// Rectangles are window pixels with the origin at the top-left and y down, like the screen.
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"
#include "platform/scene/engine_system.h"

namespace eng {

struct OverlayCommand {
  enum class Kind { Texture, FilledRect, Label };
  Kind kind = Kind::Texture;
  Rect screenRect;
  /// Texture commands: stretched over screenRect; the shell uploads it by id and version.
  std::shared_ptr<const Texture> texture;
  /// Tint (textures), fill colour (rectangles) or text colour (labels).
  Color color = Color::white();
  /// Blend by the texture's and the colour's alpha; otherwise drawn opaque.
  bool alphaBlend = true;
  std::string text;
  float fontSize = 16.f;
};

class Overlay : public EngineSystem {
 public:
  void drawTexture(const Rect& screenRect, std::shared_ptr<const Texture> texture, const Color& tint = Color::white(),
                   bool alphaBlend = true);
  void drawRect(const Rect& screenRect, const Color& colour);
  void drawLabel(const Rect& screenRect, std::string text, const Color& colour = Color::white(), float fontSize = 16.f);

  const std::vector<OverlayCommand>& commands() const { return commands_; }
  void clear() { commands_.clear(); }

  void beginFrame(Engine&) override { clear(); }

 private:
  std::vector<OverlayCommand> commands_;
};

}  // namespace eng
