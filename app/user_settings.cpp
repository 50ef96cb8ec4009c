#include "user_settings.h"

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/files/file_write.h"

namespace app {

namespace fs = std::filesystem;

eng::Settings::Values defaultSettings() {
  namespace k = eng::setting_keys;
  return {
      {std::string(k::AdsBannerAndroid), "local-banner-android"},
      {std::string(k::AdsInterstitialAndroid), "local-interstitial-android"},
      {std::string(k::AdsRewardedAndroid), "local-rewarded-android"},
      {std::string(k::AdsBannerIos), "local-banner-ios"},
      {std::string(k::AdsInterstitialIos), "local-interstitial-ios"},
      {std::string(k::AdsRewardedIos), "local-rewarded-ios"},
      {std::string(k::StoreGamePage), "https://citybus.invalid/store/citybus"},
      {std::string(k::StoreDeveloperPage), "https://citybus.invalid/store/developer"},
      {"window.width", "1280"},
      {"window.height", "720"},
      {"window.fullscreen", "false"},
      {std::string(k::SafeAreaLeft), "0"},
      {std::string(k::SafeAreaTop), "0"},
      {std::string(k::SafeAreaRight), "0"},
      {std::string(k::SafeAreaBottom), "0"},
      {"autoplay.unlockRoutes", "false"},
  };
}

namespace {

// Written beside the file and renamed over it only once every byte is on the disk, so a full
// disk leaves no empty settings file behind for the next run to call damaged.
bool writeDefaults(const fs::path& file, eng::Log& log) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : defaultSettings()) json[key] = value;
  const std::string text = json.dump(2) + "\n";
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (const std::string error = eng::writeWholeFile(file, text); !error.empty()) {
    log.warning("Cannot write the settings file " + file.string() + " (" + error + "); using the built-in settings");
    return false;
  }
  log.info("Wrote the default settings to " + file.string());
  return true;
}

fs::path asideName(const fs::path& file) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1;; ++n) {
    fs::path p = file.string() + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    if (!fs::exists(p)) return p;
  }
}

}  // namespace

void loadUserSettings(eng::Settings& settings, const fs::path& file, eng::Log& log) {
  for (const auto& [key, value] : defaultSettings()) {
    if (!settings.has(key)) settings.set(key, value);
  }
  if (file.empty()) return;
  using Outcome = eng::Settings::FileOutcome;
  switch (settings.loadFile(file, log)) {
    case Outcome::Applied: return;
    case Outcome::NotAFile: return;  // not ours to move or replace; the log says what it is
    case Outcome::Missing: writeDefaults(file, log); return;
    case Outcome::Damaged: break;
  }
  const fs::path aside = asideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    log.warning("The settings file " + file.string() + " is damaged and cannot be moved aside (" + ec.message() +
                "); using defaults");
    return;
  }
  log.warning("The settings file " + file.string() + " is damaged; kept it as " + aside.string() +
              " and wrote the defaults");
  writeDefaults(file, log);
}

eng::SafeInsets safeArea(const eng::Settings& settings, eng::Log& log) {
  namespace k = eng::setting_keys;
  auto read = [&](std::string_view key) {
    if (!settings.has(key)) return 0.f;
    // A value that is not a number reads as NaN here, so it is reported too.
    const double v = settings.getNumber(key, std::nan(""));
    if (std::isfinite(v) && v >= 0.0 && v <= 10000.0) return static_cast<float>(v);
    log.warning("Setting '" + std::string(key) + "' must be a number of pixels from 0 to 10000, found '" +
                settings.getString(key) + "'; using 0");
    return 0.f;
  };
  return {read(k::SafeAreaLeft), read(k::SafeAreaTop), read(k::SafeAreaRight), read(k::SafeAreaBottom)};
}

WindowSize windowSize(const eng::Settings& settings, eng::Log& log) {
  const WindowSize fallback;
  const auto read = [&](const char* key, int min, int defaultValue) {
    const std::string text = settings.getString(key);
    const double v = settings.getNumber(key, std::nan(""));
    // The comparison also refuses NaN, before any cast to int could be undefined.
    if (v >= min && v <= kMaxWindowSide && v == std::floor(v)) return static_cast<int>(v);
    log.warning("Setting '" + std::string(key) + "' = '" + text + "' is not a whole number from " + std::to_string(min) +
                " to " + std::to_string(kMaxWindowSide) + "; using " + std::to_string(defaultValue));
    return defaultValue;
  };
  return {read("window.width", kMinWindowWidth, fallback.width), read("window.height", kMinWindowHeight, fallback.height)};
}

}  // namespace app
