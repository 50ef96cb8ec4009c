#pragma once
// Small steps the front-end screens share: whether a panel is up, the advert requests every
// screen makes, and the timed message.
#include "platform/scene/engine.h"

namespace game::frontend {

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
