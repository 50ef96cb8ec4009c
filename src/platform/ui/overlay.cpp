/*
 * Turns each draw call into one command at the end of the list, so later calls draw over earlier
 * ones. Fields that a kind does not set keep OverlayCommand's defaults.
 */
#include "platform/ui/overlay.h"

namespace eng {

void Overlay::drawTexture(const Rect& screenRect, std::shared_ptr<const Texture> texture, const Color& tint,
                          bool alphaBlend) {
  // A null texture adds no command.
  if (!texture) return;
  OverlayCommand c;
  c.kind = OverlayCommand::Kind::Texture;
  c.screenRect = screenRect;
  // The command shares ownership, keeping the texture alive at least until the list is cleared.
  c.texture = std::move(texture);
  c.color = tint;
  c.alphaBlend = alphaBlend;
  commands_.push_back(std::move(c));
}

void Overlay::drawRect(const Rect& screenRect, const Color& colour) {
  OverlayCommand c;
  c.kind = OverlayCommand::Kind::FilledRect;
  c.screenRect = screenRect;
  c.color = colour;
  commands_.push_back(std::move(c));
}

void Overlay::drawLabel(const Rect& screenRect, std::string text, const Color& colour, float fontSize) {
  OverlayCommand c;
  c.kind = OverlayCommand::Kind::Label;
  c.screenRect = screenRect;
  c.text = std::move(text);
  c.color = colour;
  c.fontSize = fontSize;
  commands_.push_back(std::move(c));
}

}  // namespace eng
