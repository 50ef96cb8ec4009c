#pragma once
#include <vector>

#include "platform/scene/engine.h"

namespace eng {
class AnimationController;
}  // namespace eng

namespace game {

/// Draws the screen fade of a fade controller (its ScreenFadeClip) as a black veil over
/// everything.
class FadeVeil : public eng::ComponentOf<FadeVeil> {
 public:
  eng::Handle<eng::AnimationController> fade;
  /// Panels the veil leaves in sight: the trip's result comes up while the drop-off's fade is
  /// still dark, and the player should not face a black screen at the moment of success.
  std::vector<eng::Handle<eng::SceneObject>> keepInSight;
  void onGUI() override;
  /// The veil's opacity now, 0..1.
  float alpha() const;
};

}  // namespace game
