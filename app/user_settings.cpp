#include "user_settings.h"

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

}  // namespace app
