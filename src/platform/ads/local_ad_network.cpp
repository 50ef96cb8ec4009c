/*
 * Simulates an ad backend with timers. The ad objects pass their requests to one shared Core,
 * which counts down pending loads and the single full-screen ad and turns each outcome into a
 * queued callback. Each pump() first advances the timers and then runs the queue, so a load that
 * falls due is reported in that same pump. Ads refer to Core weakly, and Core refers to ads weakly
 * except for the rewarded video, which it owns: an ad the game drops goes silent, and an ad that
 * outlives the network ignores load and show.
 */
#include "platform/ads/local_ad_network.h"

#include <algorithm>

#include "platform/ads/main_thread_queue.h"
#include "platform/app/settings.h"

namespace eng {

LocalAdSettings LocalAdSettings::from(const Settings& s) {
  namespace k = setting_keys;
  LocalAdSettings out;
  // A negative time becomes 0, which makes the load due at the next pump.
  out.loadDelaySeconds = std::max(0.0, s.getNumber(k::AdsLocalLoadDelaySeconds, out.loadDelaySeconds));
  out.failBanner = s.getBool(k::AdsLocalFailBanner, out.failBanner);
  out.failInterstitial = s.getBool(k::AdsLocalFailInterstitial, out.failInterstitial);
  out.failRewarded = s.getBool(k::AdsLocalFailRewarded, out.failRewarded);
  out.failMessage = s.getString(k::AdsLocalFailMessage, out.failMessage);
  out.interstitialSeconds = std::max(0.0, s.getNumber(k::AdsLocalInterstitialSeconds, out.interstitialSeconds));
  out.rewardedSeconds = std::max(0.0, s.getNumber(k::AdsLocalRewardedSeconds, out.rewardedSeconds));
  out.rewardAmount = s.getNumber(k::AdsLocalRewardAmount, out.rewardAmount);
  out.rewardType = s.getString(k::AdsLocalRewardType, out.rewardType);
  return out;
}

namespace local_ads {

/// The network's side of every ad object.
struct LocalAd : std::enable_shared_from_this<LocalAd> {
  LocalAd(AdKind k, AdEvents& e, std::weak_ptr<LocalAdNetwork::Core> c) : kind(k), events(e), core(std::move(c)) {}
  virtual ~LocalAd() = default;
  AdKind kind;
  // Bound to the `events` member of the public interface in the same object, so handlers the game
  // sets at a later time are seen here too.
  AdEvents& events;
  // Weak because Core owns the rewarded ad; a shared pointer back would keep both alive forever.
  std::weak_ptr<LocalAdNetwork::Core> core;
  std::string unit;
  bool loading = false;
  bool loaded = false;
  bool destroyed = false;
  bool hidden = false;  // banners
  BannerSize size = BannerSize::Standard;
  AdPosition position = AdPosition::Top;
};

// Banner gives 0, Interstitial 1 and RewardedVideo 2, so a new kind needs longer per-kind arrays
// in Core.
inline std::size_t slot(AdKind k) { return static_cast<std::size_t>(k); }

}  // namespace local_ads

using local_ads::LocalAd;
using local_ads::slot;

struct LocalAdNetwork::Core {
  LocalAdSettings settings;
  MainThreadQueue queue;
  struct PendingLoad {
    std::weak_ptr<LocalAd> ad;
    double secondsLeft;
    bool fail;
  };
  std::vector<PendingLoad> loads;
  struct Shown {
    std::weak_ptr<LocalAd> ad;
    AdKind kind;
    std::string unit;
    double secondsLeft;
  };
  std::optional<Shown> shown;
  std::vector<std::weak_ptr<LocalAd>> banners;
  int requests[3] = {0, 0, 0};
  std::optional<AdRequest> lastRequest[3];
  bool pauseWhileShowing = false;
  std::shared_ptr<RewardedVideoAd> rewarded;

  /// Queues one callback of `ad`; it is skipped if the ad is gone by then.
  template <class Fn>
  void post(const std::shared_ptr<LocalAd>& ad, Fn&& deliver) {
    // `destroyed` is tested on delivery, not on posting, so destroy() also silences callbacks that
    // are already waiting in the queue.
    queue.post([weak = std::weak_ptr<LocalAd>(ad), deliver = std::forward<Fn>(deliver)] {
      if (auto a = weak.lock(); a && !a->destroyed) deliver(*a);
    });
  }
  template <auto Member>
  void postEvent(const std::shared_ptr<LocalAd>& ad) {
    post(ad, [](LocalAd& a) {
      // The handler is looked up on delivery, so one assigned after the event was posted still
      // gets it.
      auto callback = a.events.*Member;  // a copy: the callback may replace itself
      if (callback) callback();
    });
  }

  void load(const std::shared_ptr<LocalAd>& ad, const AdRequest& request) {
    // A second request during a load is dropped and not counted. Reloading an ad that is ready is
    // accepted, but it cannot show again until the new load succeeds.
    if (ad->destroyed || ad->loading) return;
    ++requests[slot(ad->kind)];
    lastRequest[slot(ad->kind)] = request;
    ad->loading = true;
    ad->loaded = false;
    // The outcome is fixed at request time; changing a fail setting afterwards affects only later
    // requests.
    const bool fail = ad->kind == AdKind::Banner         ? settings.failBanner
                      : ad->kind == AdKind::Interstitial ? settings.failInterstitial
                                                         : settings.failRewarded;
    loads.push_back({ad, settings.loadDelaySeconds, fail});
  }

  bool showFullScreen(const std::shared_ptr<LocalAd>& ad) {
    // A refusal because another ad is up leaves this one loaded, so it can be shown later without
    // a new request.
    if (ad->destroyed || !ad->loaded || shown) return false;
    ad->loaded = false;  // each load shows once
    const double seconds = ad->kind == AdKind::RewardedVideo ? settings.rewardedSeconds : settings.interstitialSeconds;
    shown = Shown{ad, ad->kind, ad->unit, seconds};
    postEvent<&AdEvents::onOpening>(ad);
    if (ad->kind == AdKind::RewardedVideo) postEvent<&AdEvents::onStarted>(ad);
    return true;
  }

  void closeShown(bool completed) {
    if (!shown) return;
    // Everything needed is taken out of `shown` before the reset. The slot is then free by the
    // time onClosed runs, so that handler can show another ad. The reward is queued ahead of the
    // close.
    std::shared_ptr<LocalAd> ad = shown->ad.lock();
    const AdKind kind = shown->kind;
    shown.reset();
    if (!ad) return;
    if (completed && kind == AdKind::RewardedVideo) {
      post(ad, [reward = AdReward{settings.rewardAmount, settings.rewardType}](LocalAd& a) {
        auto callback = a.events.onRewarded;
        if (callback) callback(reward);
      });
    }
    postEvent<&AdEvents::onClosed>(ad);
  }

  void advance(double seconds) {
    // Loads that are due report now; the loaded state changes together with the callback.
    for (auto it = loads.begin(); it != loads.end();) {
      it->secondsLeft -= seconds;
      // The tolerance absorbs rounding: 1.0 less ten steps of 0.1 leaves a tiny positive rest,
      // which would otherwise cost one more frame.
      if (it->secondsLeft > 1e-9) {
        ++it;
        continue;
      }
      if (auto ad = it->ad.lock()) {
        post(ad, [fail = it->fail, message = settings.failMessage](LocalAd& a) {
          // Cleared before the callbacks so that a handler can request the next load at once. This
          // runs from the queue, after the loop over `loads` has ended, so adding to that list
          // here does not upset the iterator.
          a.loading = false;
          if (fail) {
            auto callback = a.events.onFailedToLoad;
            if (callback) callback(message);
          } else {
            a.loaded = true;
            auto callback = a.events.onLoaded;
            if (callback) callback();
          }
        });
      }
      it = loads.erase(it);
    }
    if (shown) {
      // The game let go of the ad while it was showing: the slot is freed and no callback is sent.
      if (shown->ad.expired()) {
        shown.reset();
      } else {
        shown->secondsLeft -= seconds;
        if (shown->secondsLeft <= 1e-9) closeShown(true);
      }
    }
  }
};

namespace {

class LocalBanner final : public BannerAd, public LocalAd {
 public:
  LocalBanner(std::weak_ptr<LocalAdNetwork::Core> core) : LocalAd(AdKind::Banner, BannerAd::events, std::move(core)) {}
  const std::string& adUnitId() const override { return unit; }
  void load(const AdRequest& request) override {
    if (auto c = core.lock()) c->load(shared_from_this(), request);
  }
  bool isLoaded() const override { return loaded && !destroyed; }
  // Only the flag changes, so a banner hidden before its load finishes stays hidden once loaded.
  void show() override { hidden = false; }
  void hide() override { hidden = true; }
  void destroy() override {
    destroyed = true;
    loaded = false;
  }
};

class LocalInterstitial final : public InterstitialAd, public LocalAd {
 public:
  LocalInterstitial(std::weak_ptr<LocalAdNetwork::Core> core)
      : LocalAd(AdKind::Interstitial, InterstitialAd::events, std::move(core)) {}
  const std::string& adUnitId() const override { return unit; }
  void load(const AdRequest& request) override {
    if (auto c = core.lock()) c->load(shared_from_this(), request);
  }
  bool isLoaded() const override { return loaded && !destroyed; }
  bool show() override {
    auto c = core.lock();
    return c && c->showFullScreen(shared_from_this());
  }
  void destroy() override {
    destroyed = true;
    loaded = false;
    // Takes the ad off the screen without onClosed. Left in place, it would block other
    // full-screen ads until its time ran out.
    if (auto c = core.lock(); c && c->shown && c->shown->ad.lock().get() == this) c->shown.reset();
  }
};

class LocalRewarded final : public RewardedVideoAd, public LocalAd {
 public:
  LocalRewarded(std::weak_ptr<LocalAdNetwork::Core> core)
      : LocalAd(AdKind::RewardedVideo, RewardedVideoAd::events, std::move(core)) {}
  void load(const AdRequest& request, const std::string& adUnitId) override {
    if (auto c = core.lock()) {
      // Core ignores a request made during a load, so the unit of the load in progress must stay.
      if (!loading) unit = adUnitId;
      c->load(shared_from_this(), request);
    }
  }
  bool isLoaded() const override { return loaded; }
  bool show() override {
    auto c = core.lock();
    return c && c->showFullScreen(shared_from_this());
  }
};

}  // namespace

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings) : core_(std::make_shared<Core>()) {
  core_->settings = std::move(settings);
}

LocalAdNetwork::~LocalAdNetwork() = default;

std::shared_ptr<BannerAd> LocalAdNetwork::createBanner(const std::string& adUnitId, BannerSize size,
                                                       AdPosition position) {
  // The ad has to be owned by a shared_ptr, since load() calls shared_from_this().
  auto banner = std::make_shared<LocalBanner>(core_);
  banner->unit = adUnitId;
  banner->size = size;
  banner->position = position;
  // The list holds a weak reference: the banner disappears when the caller releases the returned
  // pointer.
  core_->banners.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::createInterstitial(const std::string& adUnitId) {
  auto ad = std::make_shared<LocalInterstitial>(core_);
  ad->unit = adUnitId;
  return ad;
}

std::shared_ptr<RewardedVideoAd> LocalAdNetwork::rewardedVideo() {
  if (!core_->rewarded) core_->rewarded = std::make_shared<LocalRewarded>(core_);
  return core_->rewarded;
}

void LocalAdNetwork::setPauseAppWhileShowing(bool pause) { core_->pauseWhileShowing = pause; }
bool LocalAdNetwork::pauseAppWhileShowing() const { return core_->pauseWhileShowing; }

void LocalAdNetwork::pump(double realSeconds) {
  // Negative time is cut to 0 so that it cannot lengthen the timers.
  core_->advance(std::max(0.0, realSeconds));
  core_->queue.runPending();
}

std::optional<ShowingAd> LocalAdNetwork::showing() const {
  if (!core_->shown || core_->shown->ad.expired()) return std::nullopt;
  return ShowingAd{core_->shown->kind, core_->shown->unit, std::max(0.0, core_->shown->secondsLeft)};
}

std::vector<VisibleBanner> LocalAdNetwork::visibleBanners() const {
  std::vector<VisibleBanner> out;
  // Pruning works in a const method because only the pointer to Core is const, not what it points
  // to.
  std::erase_if(core_->banners, [](const std::weak_ptr<LocalAd>& w) { return w.expired(); });
  for (const auto& w : core_->banners) {
    auto b = w.lock();
    if (b && b->loaded && !b->hidden && !b->destroyed) out.push_back({b->unit, b->size, b->position});
  }
  return out;
}

void LocalAdNetwork::tap() {
  if (core_->shown && core_->shown->kind == AdKind::Interstitial) core_->closeShown(false);
}

// The false means no reward is queued, but onClosed still is.
void LocalAdNetwork::close() { core_->closeShown(false); }

void LocalAdNetwork::tapBanner() {
  // No tap position is given, so with two visible banners the one created first receives it.
  for (const auto& w : core_->banners) {
    auto b = w.lock();
    if (b && b->loaded && !b->hidden && !b->destroyed) {
      core_->postEvent<&AdEvents::onOpening>(b);
      core_->postEvent<&AdEvents::onLeavingApplication>(b);
      return;
    }
  }
}

// Changes reach an ad already on screen only in part: its remaining time is fixed, but the reward
// is read when it completes.
LocalAdSettings& LocalAdNetwork::settings() { return core_->settings; }

int LocalAdNetwork::loadRequests(AdKind kind) const { return core_->requests[slot(kind)]; }

std::optional<AdRequest> LocalAdNetwork::lastRequest(AdKind kind) const { return core_->lastRequest[slot(kind)]; }

}  // namespace eng
