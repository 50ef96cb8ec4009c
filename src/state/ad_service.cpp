/*
 * Keeps one ad wrapper alive across scene loads and runs its banner, interstitial and rewarded
 * video through the engine's ad SDK. awake() settles which wrapper is the instance, and start()
 * lets that one alone create and load the ads. From then on SDK events drive the work: a closed
 * interstitial or video starts the next load, and a reward event adds cash to the store. Without
 * an SDK the ad pointers stay empty and the show and hide methods show nothing.
 */
#include "state/ad_service.h"

#include "platform/app/settings.h"
#include "state/cash_math.h"
#include "state/save_keys.h"

namespace game {

eng::Handle<AdService> AdService::instance;

namespace {
constexpr const char* kBannerName = "Banner";
constexpr const char* kInterstitialName = "Interstitial";
constexpr const char* kRewardedName = "Rewarded video";

// std::to_string gives six decimals, so the zeros stripped first are those after the point: 100
// becomes "100.000000", then "100.", then "100". Zero ends as "0", and so does an amount too small
// for six decimals.
std::string formatAmount(double amount) {
  std::string text = std::to_string(amount);
  // "10.000000" reads as "10"; "2.500000" as "2.5".
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}
}  // namespace

AdService::AdService(const AdService& other)
    : eng::ComponentOf<AdService>(other),
      Bannerios(other.Bannerios),
      Gecisios(other.Gecisios),
      Videoios(other.Videoios),
      BannerAnd(other.BannerAnd),
      GecisAnd(other.GecisAnd),
      VideoAnd(other.VideoAnd) {}

// The first wrapper to wake claims the instance and keeps its object across loads. A later one
// gives up its whole object, not just this component.
void AdService::awake() {
  if (!instance) {
    instance = this;
    scene().keepAcrossLoads(object());
  } else if (instance.get() != this) {
    scene().destroy(object());
  }
}

void AdService::start() {
  // A newcomer is destroyed at the end of its first frame; it must not touch the ads meanwhile.
  if (instance.get() != this) return;
  if (!sdk()) {
    log().warning("AdService: no ad SDK is installed; adverts are off");
    return;
  }
  RequestBanner();
  RequestInterstitial();
  sdk()->setPauseAppWhileShowing(true);
  // Must come before RequestRewardedVideo(), which does nothing while rewardedVideo is empty.
  InitRewardedVideo();
  RequestRewardedVideo();
}

// Looked up afresh on each call and null when the engine has no ad service, so callers check the
// result before using it.
eng::AdSdk* AdService::sdk() const {
  auto* ads = engine().findService<eng::AdSystem>();
  return ads ? &ads->sdk() : nullptr;
}

eng::AdRequest AdService::CreateAdRequest() const {
  eng::AdRequest request;
  request.keywords = {"game"};
  request.childDirected = false;
  request.extras["color_bg"] = "9B30FF";
  return request;
}

void AdService::hookEvents(eng::AdEvents& events, const std::string& what, void (AdService::*onClosed)()) {
  // The SDK's callbacks may outlive this wrapper: each goes through a handle.
  const eng::Handle<AdService> self(this);
  // Captures the handle and the text by value, because the events fire long after hookEvents() has
  // returned.
  auto line = [self, what](const std::string& event) {
    if (self) self->debugLog(what + " " + event);
  };
  events.onLoaded = [line] { line("loaded"); };
  events.onFailedToLoad = [line](const std::string& message) { line("failed to load: " + message); };
  events.onOpening = [line] { line("opening"); };
  events.onStarted = [line] { line("started"); };
  // The closed line is logged before the handler runs, so it precedes whatever the next load logs.
  // onClosed may be null, as it is for the banner.
  events.onClosed = [self, line, onClosed] {
    line("closed");
    if (self && onClosed) (self.get()->*onClosed)();
  };
  events.onLeavingApplication = [line] { line("leaving the application"); };
}

void AdService::RequestBanner() {
  eng::AdSdk* ads = sdk();
  if (!ads) return;
  // Lets go of the previous banner first, so a repeated request does not leave two on screen.
  if (bannerView) bannerView->destroy();
  bannerView = ads->createBanner(BannerAnd, eng::BannerSize::Standard, eng::AdPosition::TopLeft);
  // Events are hooked before load(), so that even a load that finishes at once is reported.
  hookEvents(bannerView->events, kBannerName, nullptr);
  bannerView->load(CreateAdRequest());
}

void AdService::RequestInterstitial() {
  eng::AdSdk* ads = sdk();
  if (!ads) return;
  if (interstitial) interstitial->destroy();
  interstitial = ads->createInterstitial(GecisAnd);
  hookEvents(interstitial->events, kInterstitialName, &AdService::HandleInterstitialClosed);
  interstitial->load(CreateAdRequest());
}

void AdService::InitRewardedVideo() {
  eng::AdSdk* ads = sdk();
  if (!ads) return;
  // The SDK owns a single video object, so nothing is destroyed here; calling this again just sets
  // the same handlers anew.
  rewardedVideo = ads->rewardedVideo();
  hookEvents(rewardedVideo->events, kRewardedName, &AdService::HandleRewardedVideoClosed);
  const eng::Handle<AdService> self(this);
  // hookEvents() leaves onRewarded alone, so the paying handler is attached separately.
  rewardedVideo->events.onRewarded = [self](const eng::AdReward& reward) {
    if (self) self->HandleRewardedVideoRewarded(reward);
  };
}

void AdService::RequestRewardedVideo() {
  if (rewardedVideo) rewardedVideo->load(CreateAdRequest(), VideoAnd);
}

bool AdService::ShowInterstitial() {
  if (interstitial && interstitial->isLoaded()) return interstitial->show();
  return false;
}

// Nothing is paid here. The cash comes through onRewarded, and the next load through the closed
// event.
void AdService::ShowRewardedVideo() {
  if (rewardedVideo && rewardedVideo->isLoaded()) {
    rewardedVideo->show();
  } else {
    debugLog("Reward based video ad is not ready yet");
  }
}

void AdService::ShowBanner() {
  if (bannerView) bannerView->show();
}

void AdService::HideBanner() {
  if (bannerView) bannerView->hide();
}

// With 500 in the store and a network offer of 10 coins, the log says "offered 10 coins, paid $
// 200" and the store then holds 700.
void AdService::HandleRewardedVideoRewarded(const eng::AdReward& reward) {
  // The network's amount is not what the player gets: the log says both, so it never reads
  // as if the network's figure had been paid.
  debugLog(std::string(kRewardedName) + " rewarded: the network offered " + formatAmount(reward.amount) + " " +
           reward.type + ", paid $ " + std::to_string(kRewardCash));
  // The network's amount is not used. Cash near the top stays at the largest int, never wraps.
  store().write(keys::TotalCash, cash::add(store().read(keys::TotalCash), kRewardCash));
}

// Loads into the same video object again, whereas a closed interstitial is replaced by a new one.
void AdService::HandleRewardedVideoClosed() { RequestRewardedVideo(); }

void AdService::HandleInterstitialClosed() { RequestInterstitial(); }

// Run this before start(): the identifiers are read when a request is made, so a later change
// reaches only ads requested after it.
void AdService::readIds(const eng::Settings& settings) {
  namespace k = eng::setting_keys;
  BannerAnd = settings.getString(k::AdsBannerAndroid);
  GecisAnd = settings.getString(k::AdsInterstitialAndroid);
  VideoAnd = settings.getString(k::AdsRewardedAndroid);
  Bannerios = settings.getString(k::AdsBannerIos);
  Gecisios = settings.getString(k::AdsInterstitialIos);
  Videoios = settings.getString(k::AdsRewardedIos);
}

}  // namespace game
