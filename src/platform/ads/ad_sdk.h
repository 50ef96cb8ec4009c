#pragma once
// The advertising SDK as the game sees it: banner, interstitial and rewarded-video objects
// that load with a request, report a loaded state, show, and tell what happens through
// callbacks. Every callback runs on the main thread, during the frame's first phase.
//
// Whoever serves the ads (the local network in local_ad_network.h, or another backend)
// implements AdSdk; the engine's AdSystem service owns it and pumps it once a frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/engine_system.h"

namespace eng {

struct AdRequest {
  std::vector<std::string> keywords;
  /// The request is for a child-directed audience.
  bool childDirected = false;
  /// Network-specific extra parameters.
  std::map<std::string, std::string> extras;
};

struct AdReward {
  double amount = 0.0;
  std::string type;
};

enum class AdKind { Banner, Interstitial, RewardedVideo };
enum class BannerSize { Standard };  ///< 320 x 50 reference pixels
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// Callbacks of one ad, all on the main thread; unset ones are skipped.
struct AdEvents {
  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onStarted;                  ///< rewarded video: playback began
  std::function<void(const AdReward&)> onRewarded;  ///< rewarded video: watched to the end
  std::function<void()> onClosed;
  std::function<void()> onLeavingApplication;
};

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  AdEvents events;
  virtual const std::string& adUnitId() const = 0;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  /// A loaded banner is on screen unless hidden; show() undoes hide().
  virtual void show() = 0;
  virtual void hide() = 0;
  /// Takes the banner away for good; no more callbacks.
  virtual void destroy() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  AdEvents events;
  virtual const std::string& adUnitId() const = 0;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  /// Covers the screen if loaded (each load shows once); false and nothing happens otherwise.
  virtual bool show() = 0;
  virtual void destroy() = 0;
};

class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  AdEvents events;
  virtual void load(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  /// Plays the video if loaded (each load plays once); false and nothing happens otherwise.
  virtual bool show() = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual std::shared_ptr<BannerAd> createBanner(const std::string& adUnitId, BannerSize size,
                                                 AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
  /// The SDK's single rewarded-video object.
  virtual std::shared_ptr<RewardedVideoAd> rewardedVideo() = 0;
  /// Whether the app is paused while a full-screen ad covers it (not every platform does this).
  virtual void setPauseAppWhileShowing(bool pause) = 0;
  /// Main thread, once a frame: moves the SDK on by real seconds and runs queued callbacks.
  virtual void pump(double realSeconds) = 0;
};

/// The engine's ad service: owns the SDK backend and pumps it at the start of every frame.
class AdSystem final : public EngineSystem {
 public:
  explicit AdSystem(std::unique_ptr<AdSdk> sdk) : sdk_(std::move(sdk)) {}
  AdSdk& sdk() { return *sdk_; }
  /// The backend as its own type (the shell asks for the local network to draw its ads).
  template <class T>
  T* backend() {
    return dynamic_cast<T*>(sdk_.get());
  }
  void beginFrame(Engine& engine) override;

 private:
  std::unique_ptr<AdSdk> sdk_;
};

}  // namespace eng
