/*
 * Learns how a requested video ended by polling two running totals of the ad service: the tap
 * records both counts, and later frames wait for one of them to grow. One countdown then clears
 * the line and, after a reward, closes the panel too.
 */
#include "frontend/rewarded_offer.h"

#include "frontend/menu_manager.h"
#include "platform/ui/text.h"
#include "state/ad_service.h"

namespace game {

std::string RewardedOffer::rewardText() {
  return "+ $ " + std::to_string(AdService::kRewardCash) + " added to your cash!";
}

void RewardedOffer::onEnable() {
  // A reopened offer starts silent; a video still playing keeps its watch going.
  if (!waiting_) say("", 0.f);
}

// An empty text also hides the label's object. The countdown is set even without a label, so a
// rewarded panel still closes.
void RewardedOffer::say(const std::string& text, float seconds) {
  if (eng::Text* label = status.get()) {
    label->setText(text);
    label->object().setActive(!text.empty());
  }
  clearIn_ = seconds;
}

void RewardedOffer::OnClickWatch() {
  AdService* ads = AdService::instance.get();
  if (!ads || !ads->rewardedVideoReady()) {
    waiting_ = false;
    say(kNotReady, noteSeconds);
    return;
  }
  waiting_ = true;
  paidBefore_ = ads->rewardsPaid();
  closedBefore_ = ads->rewardedVideosClosed();
  closeWhenCleared_ = false;
  say(kPlaying, 0.f);
}

void RewardedOffer::update() {
  // Real time: the ad may have paused the game while it played.
  const float dt = time().unscaledDeltaTime();
  // The reward is tested before the close, so a video that raised both counts by the same frame
  // reads as paid.
  if (waiting_) {
    const AdService* ads = AdService::instance.get();
    if (!ads) {
      waiting_ = false;
      say("", 0.f);
    } else if (ads->rewardsPaid() > paidBefore_) {
      waiting_ = false;
      closeWhenCleared_ = menu.get() != nullptr;
      say(rewardText(), closeAfterSeconds);
    } else if (ads->rewardedVideosClosed() > closedBefore_) {
      waiting_ = false;
      say(kClosedEarly, noteSeconds);
    }
    return;
  }
  if (clearIn_ <= 0.f) return;
  clearIn_ -= dt;
  if (clearIn_ > 0.f) return;
  clearIn_ = 0.f;
  say("", 0.f);
  if (closeWhenCleared_) {
    closeWhenCleared_ = false;
    // The player may have left the watch panel during the countdown; then the menu stays as it is.
    if (MenuManager* m = menu.get(); m && m->WatchVideo && m->WatchVideo->activeSelf()) {
      m->PanelActivity(true, false, false, false, false, false, false);
    }
  }
}

const eng::CallTable& RewardedOffer::callTable() const {
  static const auto table = eng::makeCallTable<RewardedOffer>({{"OnClickWatch", &RewardedOffer::OnClickWatch}});
  return table;
}

}  // namespace game
