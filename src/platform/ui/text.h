#pragma once
// A text label: the string, its font size in reference pixels, colour and alignment inside the
// object's rectangle. Labels let taps through by default (a label on a button does not hide it).
#include <string>

#include "platform/ui/graphic.h"

namespace eng {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public ComponentOf<Text, Graphic> {
 public:
  explicit Text(std::string text = {}, float fontSize = 24.f) : text_(std::move(text)), fontSize_(fontSize) {
    role_ = Role::Text;
    color_ = {0.2f, 0.2f, 0.2f, 1.f};
    raycastTarget_ = false;
  }

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  /// Reference pixels (scaled with the rest of the UI).
  float fontSize() const { return fontSize_; }
  void setFontSize(float s) { fontSize_ = s; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment a) { alignment_ = a; }
  /// Break lines at the rectangle's width.
  bool wrap() const { return wrap_; }
  void setWrap(bool on) { wrap_ = on; }

 private:
  std::string text_;
  float fontSize_;
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
  bool wrap_ = true;
};

/// The first text label found on `object` or its children, depth-first, the object itself
/// first. Children that are inactive (with all below them) are skipped unless
/// `includeInactive`; the object itself is searched even while it is hidden, so a label can
/// be filled just before its panel is shown. Null when there is none.
Text* firstTextInChildren(SceneObject& object, bool includeInactive = false);

}  // namespace eng
