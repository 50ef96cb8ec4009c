#pragma once
// One look for every screen of the game: colours, type sizes and the pieces the screens are
// made of (full-screen panels with a title, cards, big buttons, bars, message panels).
// Layouts are reference pixels of the 1280 x 720 design screen; anchor each item to the corner or
// edge it belongs to (eng::anchor), and every screen shape keeps it there.
#include <functional>
#include <string>

#include "platform/render/color.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_builder.h"

namespace content::style {

// Colours.
inline constexpr eng::Color kInk{0.09f, 0.11f, 0.15f, 1.f};         ///< text on light faces
inline constexpr eng::Color kPaper{1.f, 1.f, 1.f, 1.f};              ///< text on dark faces
inline constexpr eng::Color kMuted{0.72f, 0.76f, 0.84f, 1.f};        ///< captions
inline constexpr eng::Color kShade{0.04f, 0.06f, 0.1f, 0.72f};       ///< dims what is behind a panel
inline constexpr eng::Color kCard{0.11f, 0.14f, 0.2f, 0.96f};        ///< the body of a dialog
inline constexpr eng::Color kCardEdge{0.95f, 0.72f, 0.02f, 1.f};     ///< a card's title band
inline constexpr eng::Color kBand{0.07f, 0.09f, 0.13f, 0.88f};       ///< top bars and strips
inline constexpr eng::Color kPrimary{0.96f, 0.71f, 0.05f, 1.f};      ///< the main action
inline constexpr eng::Color kSecondary{0.2f, 0.45f, 0.78f, 1.f};     ///< other actions
inline constexpr eng::Color kGo{0.18f, 0.66f, 0.36f, 1.f};           ///< go on, continue
inline constexpr eng::Color kDanger{0.84f, 0.24f, 0.22f, 1.f};       ///< quit, leave
inline constexpr eng::Color kBarBack{0.25f, 0.28f, 0.34f, 1.f};
inline constexpr eng::Color kBarFill{0.3f, 0.82f, 0.45f, 1.f};

// Type sizes, reference pixels.
inline constexpr float kTitleSize = 56.f;
inline constexpr float kHeadingSize = 38.f;
inline constexpr float kButtonSize = 30.f;
inline constexpr float kBodySize = 26.f;
inline constexpr float kSmallSize = 20.f;

/// A label in `colour`, aligned as asked.
eng::Text& label(eng::SceneObject& parent, std::string name, const eng::RectLayout& layout, std::string value,
                 float size = kBodySize, const eng::Color& colour = kPaper,
                 eng::TextAlignment align = eng::TextAlignment::MiddleCenter);

/// A button with a coloured face and a label in the contrasting colour.
eng::Button& button(eng::SceneObject& parent, std::string name, const eng::RectLayout& layout, std::string text,
                    const eng::Color& face = kPrimary, float size = kButtonSize);
/// A button whose face is a sprite (icons, toggles); no label.
eng::Button& iconButton(eng::SceneObject& parent, std::string name, const eng::RectLayout& layout, std::string sprite);

/// A full-screen panel, hidden unless `shown`, dimming what lies behind it.
eng::SceneObject& screen(eng::SceneObject& parent, std::string name, bool shown, const eng::Color& shade = kShade);
/// A centred dialog card of `size` with a title band; returns the card (add content to it).
eng::SceneObject& card(eng::SceneObject& parent, std::string name, glm::vec2 size, std::string title,
                       glm::vec2 offset = {0.f, 0.f});
/// A caption over a filled bar; returns the fill image (fillAmount 0..1).
eng::Image& bar(eng::SceneObject& parent, std::string name, const eng::RectLayout& layout, std::string caption,
                const eng::Color& fill = kBarFill);
/// A message panel (hidden) with one text label: the timed messages of the store, the route
/// list and the bus go here.
eng::SceneObject& messagePanel(eng::SceneObject& parent, std::string name, const eng::RectLayout& layout);

/// Binds a button to a no-argument operation of a component; a tap after the component is gone
/// does nothing.
template <class T>
void onClick(eng::Button& button, T& target, void (T::*operation)()) {
  button.addListener([h = eng::Handle<T>(&target), operation] {
    if (T* t = h.get()) (t->*operation)();
  });
}
/// Same, for an operation taking one integer (route and city numbers, steering schemes).
template <class T, class Arg>
void onClick(eng::Button& button, T& target, void (T::*operation)(Arg), Arg value) {
  button.addListener([h = eng::Handle<T>(&target), operation, value] {
    if (T* t = h.get()) (t->*operation)(value);
  });
}

}  // namespace content::style
