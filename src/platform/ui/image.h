#pragma once
// A picture: a named sprite tinted by a colour. A filled image shows only part of itself
// (bars, gauges): fillAmount 0..1 of it, from the fill origin along the fill direction.
// Sprite names are shared with the shell, which looks them up among its textures (the render
// assets, render targets included); an empty name draws the colour alone.
#include <string>

#include "platform/render/rect.h"
#include "platform/ui/graphic.h"

namespace eng {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
/// Horizontal fills grow from the left or the right edge, vertical ones from the bottom or top.
enum class FillOrigin { LeftOrBottom, RightOrTop };

class Image : public ComponentOf<Image, Graphic> {
 public:
  explicit Image(std::string sprite = {}) : sprite_(std::move(sprite)) { role_ = Role::Image; }

  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string s) { sprite_ = std::move(s); }

  ImageType type() const { return type_; }
  void setType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(FillOrigin o) { fillOrigin_ = o; }
  /// Clamped to 0..1. Only a Filled image uses it.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);
  /// Keep the sprite's proportions inside the rectangle.
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on) { preserveAspect_ = on; }

  struct Region {
    Rect rect;  ///< part of the full rectangle that is drawn
    Rect uv;    ///< its texture coordinates, 0..1 from the bottom-left
  };
  /// What is drawn of `full`: all of it for a simple image, the filled part otherwise.
  Region visibleRegion(const Rect& full) const;

 private:
  std::string sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::LeftOrBottom;
  float fillAmount_ = 1.f;
  bool preserveAspect_ = false;
};

}  // namespace eng
