#pragma once
// An ad network that lives inside the game: it "loads" after a delay (or fails, as its
// settings say) and shows full-screen house ads that the shell draws.
//
//   interstitial    covers the screen; closes on a tap, on the close button, or by itself
//                   after `interstitialSeconds`
//   rewarded video  counts down `rewardedSeconds`, then reports the reward and closes;
//                   closed early, it reports no reward
//   banner          visible while loaded and not hidden; a tap leaves for the advertiser
//
// Timers run in real seconds; every callback is queued and delivered on the main thread in
// pump(). Only one full-screen ad shows at a time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_sdk.h"

namespace eng {

class Settings;

struct LocalAdSettings {
  /// Real seconds from a load request to its loaded (or failed) callback.
  double loadDelaySeconds = 1.0;
  bool failBanner = false;
  bool failInterstitial = false;
  bool failRewarded = false;
  std::string failMessage = "No ad to show";
  /// Real seconds before an interstitial closes by itself.
  double interstitialSeconds = 5.0;
  /// Real seconds a rewarded video plays before it pays.
  double rewardedSeconds = 5.0;
  /// What the network reports as the reward (the game may pay something else).
  double rewardAmount = 10.0;
  std::string rewardType = "coins";

  /// Reads the "ads.local.*" keys; absent ones keep the defaults above.
  static LocalAdSettings from(const Settings& settings);
};

/// The full-screen ad on screen, for the shell to draw.
struct ShowingAd {
  AdKind kind = AdKind::Interstitial;
  std::string adUnitId;
  /// Real seconds until it closes by itself (interstitial) or pays (rewarded video).
  double secondsLeft = 0.0;
};

struct VisibleBanner {
  std::string adUnitId;
  BannerSize size = BannerSize::Standard;
  AdPosition position = AdPosition::Top;
};

class LocalAdNetwork final : public AdSdk {
 public:
  explicit LocalAdNetwork(LocalAdSettings settings = {});
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  std::shared_ptr<BannerAd> createBanner(const std::string& adUnitId, BannerSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<RewardedVideoAd> rewardedVideo() override;
  void setPauseAppWhileShowing(bool pause) override;
  void pump(double realSeconds) override;

  // What the shell draws and how the player answers.
  std::optional<ShowingAd> showing() const;
  std::vector<VisibleBanner> visibleBanners() const;
  /// A tap on the full-screen ad: an interstitial closes, a rewarded video plays on.
  void tap();
  /// The close button of the full-screen ad: a rewarded video closed early pays nothing.
  void close();
  /// A tap on a visible banner: the player leaves for the advertiser.
  void tapBanner();

  LocalAdSettings& settings();
  bool pauseAppWhileShowing() const;
  /// Load requests made so far, per kind.
  int loadRequests(AdKind kind) const;
  /// The latest load request of a kind (empty before the first).
  std::optional<AdRequest> lastRequest(AdKind kind) const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace eng
