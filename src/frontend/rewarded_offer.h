#pragma once
// What a FREE CASH offer tells the player about the video it asked for: that none is ready yet,
// that it plays, what it paid once it lands, or that it was closed too early. After a reward the
// offer's panel closes back to the main menu by itself.
//
// Bound to the offer's watch button *before* the operation that shows the video, so it sees
// whether a video was ready at the moment of the tap.
#include <string>

#include "platform/scene/engine.h"

namespace eng {
class Text;
}

namespace game {

class MenuManager;

class RewardedOffer : public eng::ComponentOf<RewardedOffer> {
 public:
  static constexpr const char* kNotReady = "No video ready yet: try again soon.";
  static constexpr const char* kPlaying = "Enjoy the video...";
  static constexpr const char* kClosedEarly = "Closed early: no cash this time.";
  /// "+ $ 200 added to your cash!"
  static std::string rewardText();

  /// Where the offer speaks (scene reference).
  eng::Handle<eng::Text> status;
  /// The menu whose watch panel this offer sits on; empty: the offer closes nothing.
  eng::Handle<MenuManager> menu;
  /// Real seconds the reward stays readable before the panel closes, or the text clears.
  float closeAfterSeconds = 1.8f;
  /// Real seconds a "not ready" or "closed early" line stays before it clears.
  float noteSeconds = 4.f;

  /// The watch button was tapped (runs before the video is asked for).
  void OnClickWatch();

  void onEnable() override;
  void update() override;
  const eng::CallTable& callTable() const override;

 private:
  void say(const std::string& text, float seconds);
  bool waiting_ = false;
  int paidBefore_ = 0, closedBefore_ = 0;
  float clearIn_ = 0.f;  // real seconds until the status clears; 0: it stays
  bool closeWhenCleared_ = false;
};

}  // namespace game
