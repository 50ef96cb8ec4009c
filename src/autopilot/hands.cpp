/*
 * Turns the autopilot's choices into presses through the UI system and taps on a local full-screen
 * advert. Both kinds share one cooldown, so a tap of either kind makes the other wait until
 * nextFrame has counted it down.
 */
#include "autopilot/hands.h"

#include "platform/ads/ad_sdk.h"
#include "platform/ads/local_ad_network.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace autopilot {

bool Hands::tap(const SeenButton* button, const char* what) {
  if (!button || cooldown_ > 0 || !button->button) return false;
  eng::Button* b = button->button.get();
  auto* ui = b ? b->engine().findService<eng::UiSystem>() : nullptr;
  if (!ui) return false;
  const eng::PressResult r = ui->pressButton(*b);
  // The rest starts even when the press is refused, so a caller that retries every frame still
  // waits out the cooldown; the refusal's reason goes into `doing`.
  cooldown_ = framesBetweenTaps_;
  doing = std::string("tapped ") + what + (r == eng::PressResult::Pressed ? "" : std::string(" (") + eng::toString(r) + ")");
  return r == eng::PressResult::Pressed;
}

bool Hands::tap(const Screen& screen, const Names& names, const Names& within, const char* what) {
  return tap(screen.button(names, within), what);
}

bool Hands::closeFullScreenAd(eng::Engine& engine) {
  auto* ads = engine.findService<eng::AdSystem>();
  auto* local = ads ? ads->backend<eng::LocalAdNetwork>() : nullptr;
  if (!local || !local->showing() || cooldown_ > 0) return false;
  local->tap();
  cooldown_ = framesBetweenTaps_;
  doing = "closed an advert";
  return true;
}

}  // namespace autopilot
