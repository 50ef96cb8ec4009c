#pragma once
// Settings read from a JSON file at start-up: ad unit identifiers, store-page addresses and
// the local ad network's behaviour. Values the file leaves out keep their defaults.
//
// Nested objects name their keys with dots, so {"ads": {"banner": {"android": "x"}}} and
// {"ads.banner.android": "x"} set the same key. Numbers and booleans are kept as their text.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Log;

/// Keys the game and the engine read.
namespace setting_keys {
inline constexpr std::string_view AdsBannerAndroid = "ads.banner.android";
inline constexpr std::string_view AdsInterstitialAndroid = "ads.interstitial.android";
inline constexpr std::string_view AdsRewardedAndroid = "ads.rewarded.android";
inline constexpr std::string_view AdsBannerIos = "ads.banner.ios";
inline constexpr std::string_view AdsInterstitialIos = "ads.interstitial.ios";
inline constexpr std::string_view AdsRewardedIos = "ads.rewarded.ios";
/// Interstitials are shown at most once per this many minutes of real time (3 by default;
/// 0 shows one at every break point).
inline constexpr std::string_view AdsInterstitialMinMinutes = "ads.interstitial.min_minutes";
/// The game's own page in the app store (the rate button).
inline constexpr std::string_view StoreGamePage = "store.game_page";
/// The maker's page of games in the app store (the more-games button).
inline constexpr std::string_view StoreDeveloperPage = "store.developer_page";
/// How far in from each edge of the screen the controls stay, in the screen's pixels (those of
/// the drawable, as the window's size is given): notches, rounded corners. 0 by default.
inline constexpr std::string_view SafeAreaLeft = "screen.safe_area.left";
inline constexpr std::string_view SafeAreaTop = "screen.safe_area.top";
inline constexpr std::string_view SafeAreaRight = "screen.safe_area.right";
inline constexpr std::string_view SafeAreaBottom = "screen.safe_area.bottom";
/// The share of the screen's resolution the 3D scene draws at: "auto" picks one that keeps the
/// frames on time, a number from 0.5 to 1 fixes it. The UI always draws at full resolution.
inline constexpr std::string_view RenderScale = "render.scale";

// The local ad network (see platform/ads/local_ad_network.h).
inline constexpr std::string_view AdsLocalLoadDelaySeconds = "ads.local.load_delay_seconds";
inline constexpr std::string_view AdsLocalFailBanner = "ads.local.fail_banner";
inline constexpr std::string_view AdsLocalFailInterstitial = "ads.local.fail_interstitial";
inline constexpr std::string_view AdsLocalFailRewarded = "ads.local.fail_rewarded";
inline constexpr std::string_view AdsLocalFailMessage = "ads.local.fail_message";
inline constexpr std::string_view AdsLocalInterstitialSeconds = "ads.local.interstitial_seconds";
inline constexpr std::string_view AdsLocalRewardedSeconds = "ads.local.rewarded_seconds";
inline constexpr std::string_view AdsLocalRewardAmount = "ads.local.reward_amount";
inline constexpr std::string_view AdsLocalRewardType = "ads.local.reward_type";
}  // namespace setting_keys

/// The largest settings file read.
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;

class Settings {
 public:
  using Values = std::map<std::string, std::string, std::less<>>;

  Settings() = default;
  explicit Settings(Values defaults) : values_(std::move(defaults)) {}

  enum class FileOutcome {
    Applied,
    Missing,
    /// Something other than a regular file of readable size is in its place (a folder, a pipe,
    /// a device, a huge file): it is not the settings and is left alone.
    NotAFile,
    /// A file whose text is not a settings object (damaged, truncated, foreign).
    Damaged,
  };

  /// Reads `path` over the current values, through the bounded reader (regular files of at most
  /// 1 MiB, 32 levels deep). Anything but Applied changes nothing and is reported in `log` in
  /// one line naming the file. An entry that is a list, null or a number out of range is
  /// reported and skipped; the rest of the file still applies.
  FileOutcome loadFile(const std::filesystem::path& path, Log& log);
  /// Same, from JSON text; `origin` names it in messages. False when the text is not an object.
  bool loadText(std::string_view json, Log& log, std::string_view origin = "settings");

  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  /// The value as a number; `fallback` when absent or not a number.
  double getNumber(std::string_view key, double fallback) const;
  /// "true"/"1" and "false"/"0"; `fallback` otherwise.
  bool getBool(std::string_view key, bool fallback) const;
  void set(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }

  const Values& values() const { return values_; }

 private:
  Values values_;
};

}  // namespace eng
