/*
 * Forwards ad requests to the shared AdService, skipping them while there is none, and runs the
 * screens' timed message as a coroutine.
 */
#include "frontend/ui_helpers.h"

#include "platform/ui/text.h"
#include "state/ad_service.h"

namespace game::frontend {

void requestInterstitial() {
  if (AdService::instance) AdService::instance->ShowInterstitial();
}

void requestRewardedVideo() {
  if (AdService::instance) AdService::instance->ShowRewardedVideo();
}

eng::Sequence timedMessage(eng::Handle<eng::SceneObject> panel, std::string msg, double seconds) {
  if (!panel) co_return;
  panel->setActive(true);
  if (eng::Text* label = eng::firstTextInChildren(*panel)) label->setText(std::move(msg));
  co_await eng::waitSeconds(seconds);
  // The wait spans frames, so the handle is tested again before use.
  if (panel) panel->setActive(false);
}

}  // namespace game::frontend
