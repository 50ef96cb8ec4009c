#include "user_settings.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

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

bool writeDefaults(const fs::path& file, eng::Log& log) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, value] : defaultSettings()) json[key] = value;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file);
  out << json.dump(2) << "\n";
  if (!out) {
    log.warning("Cannot write the settings file " + file.string() + "; using the built-in settings");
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
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    writeDefaults(file, log);
    return;
  }
  if (settings.loadFile(file, log)) return;
  const fs::path aside = asideName(file);
  fs::rename(file, aside, ec);
  if (ec) {
    log.warning("The settings file " + file.string() + " is damaged and cannot be moved aside; using defaults");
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

}  // namespace app
