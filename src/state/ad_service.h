#pragma once
// The game's one wrapper around the ad SDK. It keeps a banner, an interstitial and a rewarded
// video loaded, shows the interstitial or the video when asked, and turns a video watched to
// the end into 200 cash. Game code reaches it through AdService::instance.
//
// The first wrapper loaded becomes the instance and survives scene loads; any later one
// (the menu scene loaded again) destroys its own object at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_sdk.h"
#include "platform/scene/engine.h"

namespace eng {
class Settings;
}

namespace game {

class AdService : public eng::ComponentOf<AdService> {
 public:
  /// The one live wrapper; empty before the first is loaded.
  static eng::Handle<AdService> instance;
  /// Forgets the live wrapper (tests starting a fresh engine).
  static void resetInstance() { instance.reset(); }
  /// Cash paid for a rewarded video watched to the end, whatever the network reports.
  static constexpr std::int32_t kRewardCash = 200;
  /// Default of interstitialMinMinutes: a break point every few minutes of play shows one.
  static constexpr float kDefaultInterstitialMinMinutes = 3.f;

  AdService() = default;
  /// A copy takes the identifiers; its ads are its own, made when it starts.
  AdService(const AdService& other);

  // Ad unit identifiers (scene settings; see readIds). The Android ones are used.
  std::string Bannerios, Gecisios, Videoios;
  std::string BannerAnd, GecisAnd, VideoAnd;

  /// Frequency cap: after an interstitial is shown, none for this many minutes of real time
  /// (paused or slowed game time does not stretch it). 0 lifts the cap. A scene setting.
  float interstitialMinMinutes = kDefaultInterstitialMinMinutes;

  /// The current interstitial; replaced by a fresh one after each is closed.
  std::shared_ptr<eng::InterstitialAd> interstitial;
  /// The SDK's single rewarded-video object.
  std::shared_ptr<eng::RewardedVideoAd> rewardedVideo;

  void awake() override;
  void start() override;

  /// Shows the interstitial if it has loaded and the frequency cap allows one now; false (and
  /// nothing shown) otherwise. Never waits.
  bool ShowInterstitial();
  /// Shows the rewarded video if it has loaded; otherwise only a debug line.
  void ShowRewardedVideo();
  /// A rewarded video has loaded and would show now.
  bool rewardedVideoReady() const;
  /// Rewarded videos paid and rewarded videos closed (paid or not) since start-up: an offer on
  /// screen compares them before and after to tell the player what came of the video.
  int rewardsPaid() const { return rewardsPaid_; }
  int rewardedVideosClosed() const { return rewardedClosed_; }
  void ShowBanner();
  void HideBanner();

  void RequestBanner();
  void RequestInterstitial();
  void InitRewardedVideo();
  void RequestRewardedVideo();
  /// Every load request: keyword "game", not child-directed, "color_bg" = "9B30FF".
  eng::AdRequest CreateAdRequest() const;

  /// The video was watched to the end: "TotalCash" + 200 (held at the largest int).
  void HandleRewardedVideoRewarded(const eng::AdReward& reward);
  /// The video closed, watched or not: the next one starts loading.
  void HandleRewardedVideoClosed();
  /// An interstitial closed: a fresh one starts loading.
  void HandleInterstitialClosed();

  /// Scene setup: takes the six identifiers and the frequency cap from the settings file.
  void readIds(const eng::Settings& settings);

 private:
  eng::AdSdk* sdk() const;
  /// Logs each of an ad's events as one line, then runs `onClosed` for the closed event.
  void hookEvents(eng::AdEvents& events, const std::string& what, void (AdService::*onClosed)());

  std::shared_ptr<eng::BannerAd> bannerView;
  /// Real time (seconds since start-up) of the last interstitial shown; none yet when empty.
  std::optional<double> lastInterstitialAt_;
  int rewardsPaid_ = 0;
  int rewardedClosed_ = 0;
};

}  // namespace game
