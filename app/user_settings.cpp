#include "user_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/files/output_file.h"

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
      {std::string(k::AdsInterstitialMinMinutes), "3"},
      {std::string(k::StoreGamePage), "https://citybus.invalid/store/citybus"},
      {std::string(k::StoreDeveloperPage), "https://citybus.invalid/store/developer"},
      {"window.width", "1280"},
      {"window.height", "720"},
      {"window.fullscreen", "false"},
      {std::string(k::SafeAreaLeft), "0"},
      {std::string(k::SafeAreaTop), "0"},
      {std::string(k::SafeAreaRight), "0"},
      {std::string(k::SafeAreaBottom), "0"},
      {std::string(k::RenderScale), "auto"},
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
  // A link is somebody's own arrangement: it is read through, never moved or replaced.
  std::string error;
  const auto aside = eng::setAside(file, "corrupt", error);
  if (!aside) {
    log.warning("The settings file " + file.string() + " is damaged and cannot be moved aside (" + error +
                "); using defaults");
    return;
  }
  log.warning("The settings file " + file.string() + " is damaged; kept it as " + aside->string() +
              " and wrote the defaults");
  writeDefaults(file, log);
}

namespace {
// A number setting within [min, max] (a whole one when `whole`); anything else, NaN and text
// included, is logged and `fallback` used. The comparisons come before any cast to int.
double numberSetting(const eng::Settings& settings, std::string_view key, double min, double max, bool whole,
                     double fallback, eng::Log& log) {
  if (!settings.has(key)) return fallback;
  const double v = settings.getNumber(key, std::nan(""));
  // With the window width's limits of 320 to 16384, 800 passes; 800.5 differs from its floor of
  // 800 and 20000 is too large, so both give 1280.
  if (std::isfinite(v) && v >= min && v <= max && (!whole || v == std::floor(v))) return v;
  // Drops any fraction, so it suits only the limits and the fallback, which the callers pass as
  // whole numbers. The value found is quoted as its own text.
  const auto text = [](double n) { return std::to_string(static_cast<long long>(n)); };
  log.warning("Setting '" + std::string(key) + "' must be a " + (whole ? "whole " : "") + "number of pixels from " +
              text(min) + " to " + text(max) + ", found '" + settings.getString(key) + "'; using " + text(fallback));
  return fallback;
}
}  // namespace

eng::SafeInsets safeArea(const eng::Settings& settings, eng::Log& log) {
  namespace k = eng::setting_keys;
  const auto read = [&](std::string_view key) {
    // Each side is judged alone: one bad inset becomes 0 and the others stand. Fractions are
    // allowed here, unlike in windowSize.
    return static_cast<float>(numberSetting(settings, key, 0.0, 10000.0, false, 0.0, log));
  };
  return {read(k::SafeAreaLeft), read(k::SafeAreaTop), read(k::SafeAreaRight), read(k::SafeAreaBottom)};
}

WindowSize windowSize(const eng::Settings& settings, eng::Log& log) {
  const WindowSize fallback;
  const auto read = [&](const char* key, int min, int defaultValue) {
    return static_cast<int>(numberSetting(settings, key, min, kMaxWindowSide, true, defaultValue, log));
  };
  return {read("window.width", kMinWindowWidth, fallback.width), read("window.height", kMinWindowHeight, fallback.height)};
}

}  // namespace app
