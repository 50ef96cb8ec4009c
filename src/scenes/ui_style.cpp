/*
 * Turns the engine's plain UI pieces into the game's common look. Most functions here create a
 * piece through the UI builder, set colours and sizes from the style constants, and return the
 * part a caller goes on to use, which may be a child and not the outermost object. Text goes
 * through label, so its colour and alignment are set in one place.
 */
#include "scenes/ui_style.h"

namespace content::style {

using eng::RectLayout;

namespace {

/// Light faces get dark text, dark faces light text.
eng::Color textFor(const eng::Color& face) {
  // Weighted brightness, with green counting most. kPrimary gives about 0.71 and gets dark text;
  // kGo gives about 0.48 and gets light text.
  const float luma = 0.3f * face.r + 0.59f * face.g + 0.11f * face.b;
  return luma > 0.55f ? kInk : kPaper;
}

}  // namespace

eng::Text& label(eng::SceneObject& parent, std::string name, const RectLayout& layout, std::string value, float size,
                 const eng::Color& colour, eng::TextAlignment align) {
  eng::Text& t = eng::ui::text(parent, std::move(name), layout, std::move(value), size);
  t.setColor(colour);
  t.setAlignment(align);
  return t;
}

eng::Button& button(eng::SceneObject& parent, std::string name, const RectLayout& layout, std::string text,
                    const eng::Color& face, float size) {
  eng::Button& b = eng::ui::button(parent, std::move(name), layout);
  b.image()->setColor(face);
  // The builder's plain label has the default size and colour; this one fits the face.
  label(b.object(), "Text", RectLayout::stretch(6.f), std::move(text), size, textFor(face));
  return b;
}

eng::Button& iconButton(eng::SceneObject& parent, std::string name, const RectLayout& layout, std::string sprite) {
  eng::Button& b = eng::ui::button(parent, std::move(name), layout);
  b.image()->setSprite(std::move(sprite));
  // White replaces the face colour that button would set, since the sprite brings its own colours.
  b.image()->setColor(eng::Color::white());
  b.image()->setPreserveAspect(true);
  return b;
}

eng::SceneObject& screen(eng::SceneObject& parent, std::string name, bool shown, const eng::Color& shade) {
  eng::SceneObject& s = eng::ui::panel(parent, std::move(name), RectLayout::stretch(), shade).object();
  // Hiding the screen object hides everything later put under it, so panels can be filled while
  // inactive.
  s.setActive(shown);
  return s;
}

eng::SceneObject& card(eng::SceneObject& parent, std::string name, glm::vec2 size, std::string title, glm::vec2 offset) {
  eng::SceneObject& c = eng::ui::panel(parent, std::move(name), RectLayout::box({0.5f, 0.5f}, offset, size), kCard).object();
  // The band covers the top 76 of the card, so callers must place their own content below that.
  eng::ui::panel(c, "TitleBand", RectLayout::box({0.5f, 1.f}, {0.f, 0.f}, {size.x, 76.f}), kCardEdge);
  label(c, "Title", RectLayout::box({0.5f, 1.f}, {0.f, 0.f}, {size.x - 40.f, 76.f}), std::move(title), kHeadingSize, kInk);
  return c;
}

eng::Image& bar(eng::SceneObject& parent, std::string name, const RectLayout& layout, std::string caption,
                const eng::Color& fill) {
  eng::SceneObject& row = eng::ui::group(parent, std::move(name), layout);
  // Shares the width: for a row 300 wide the caption takes the first 114 and the track runs from
  // 120 to 300. The track uses the middle 40% of the height.
  label(row, "Caption", RectLayout{{0.f, 0.f}, {0.38f, 1.f}}, std::move(caption), kSmallSize, kMuted,
        eng::TextAlignment::MiddleLeft);
  eng::SceneObject& track = eng::ui::panel(row, "Track", RectLayout{{0.4f, 0.3f}, {1.f, 0.7f}}, kBarBack).object();
  eng::Image& f = eng::ui::image(track, "Fill", RectLayout::stretch());
  f.setColor(fill);
  // The fill covers the whole track and is cut by its fill amount, so callers change that amount
  // and not the layout.
  f.setType(eng::ImageType::Filled);
  f.setFillMethod(eng::FillMethod::Horizontal);
  f.setRaycastTarget(false);
  // Returns the innermost image; hiding the whole bar with its caption means going up to the row.
  return f;
}

eng::SceneObject& messagePanel(eng::SceneObject& parent, std::string name, const RectLayout& layout) {
  eng::SceneObject& m = eng::ui::panel(parent, std::move(name), layout, {0.05f, 0.07f, 0.1f, 0.92f}).object();
  m.getComponent<eng::Panel>()->setRaycastTarget(false);  // a message never swallows taps
  label(m, "Message", RectLayout::stretch(14.f), "", kBodySize, kPaper);
  m.setActive(false);
  return m;
}

}  // namespace content::style
