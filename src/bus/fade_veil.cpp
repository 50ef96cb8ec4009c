/*
 * Reads the fade clip's opacity and paints a black rectangle of that opacity across the screen.
 */
#include "bus/fade_veil.h"

#include <algorithm>

#include "platform/anim/animation_controller.h"
#include "platform/anim/clips.h"
#include "platform/render/screen.h"
#include "platform/ui/overlay.h"

namespace game {

float FadeVeil::alpha() const {
  const eng::AnimationController* c = fade.get();
  const eng::ScreenFadeClip* clip = c ? c->clip<eng::ScreenFadeClip>() : nullptr;
  // A missing controller or clip counts as fully clear, so onGUI draws nothing.
  return clip ? std::clamp(clip->alpha(), 0.f, 1.f) : 0.f;
}

void FadeVeil::onGUI() {
  const float a = alpha();
  if (a <= 0.f) return;
  // One active panel is enough to drop the whole veil for this pass, not just the part behind it.
  for (const auto& panel : keepInSight) {
    if (const eng::SceneObject* o = panel.get(); o && o->activeInHierarchy()) return;
  }
  auto* overlay = engine().findService<eng::Overlay>();
  if (!overlay) return;
  const eng::Screen s = eng::screenOf(engine());
  overlay->drawRect({0.f, 0.f, static_cast<float>(s.width), static_cast<float>(s.height)}, eng::Color{0.f, 0.f, 0.f, a});
}

}  // namespace game
