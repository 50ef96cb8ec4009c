#pragma once
// Small steps the front-end screens share: showing scene references that a scene may leave
// unset, and the interstitial request every screen makes.
#include "platform/scene/engine.h"

namespace game::frontend {

/// Shows or hides the object; an unset reference is skipped.
inline void setVisible(const eng::Handle<eng::SceneObject>& object, bool visible) {
  if (object) object->setActive(visible);
}
/// Shows or hides the object a component sits on; an unset reference is skipped.
template <class T>
void setVisible(const eng::Handle<T>& component, bool visible) {
  if (component) component->object().setActive(visible);
}
/// Shown by its own flag (a panel under a hidden parent still counts as up).
inline bool isVisible(const eng::Handle<eng::SceneObject>& object) { return object && object->activeSelf(); }

/// Asks the ad service for an interstitial; the caller carries on at once.
void requestInterstitial();
/// Asks the ad service for a rewarded video.
void requestRewardedVideo();

/// The message sequence both the store and the route list run: `panel` shown with `msg` in its
/// first text label, hidden `seconds` of scaled time later.
eng::Sequence timedMessage(eng::Handle<eng::SceneObject> panel, std::string msg, double seconds);

}  // namespace game::frontend
