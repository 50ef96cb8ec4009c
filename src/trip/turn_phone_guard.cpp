#include "trip/turn_phone_guard.h"

#include "platform/audio/audio_system.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/upright_layout.h"
#include "trip/game_manager.h"

namespace game {

void TurnPhoneGuard::update() {
  GameManager* f = flow.get();
  eng::SceneObject* p = panel.get();
  if (!f || !p) return;
  const bool hold = eng::isUpright(eng::canvasRectOf(engine())) && !f->panelShown();
  if (hold == holding_) return;
  holding_ = hold;
  p->setActive(hold);
  auto* audio = engine().findService<eng::AudioSystem>();
  if (hold) {
    heldTimeScale_ = time().timeScale();
    heldAudioPaused_ = audio && audio->paused();
    time().setTimeScale(0.f);
    if (audio) audio->setPaused(true);
  } else if (time().timeScale() == 0.f) {
    // Turned back: the trip goes on as it was. (A panel that opened meanwhile set its own pause.)
    time().setTimeScale(heldTimeScale_);
    if (audio) audio->setPaused(heldAudioPaused_);
  }
}

}  // namespace game
