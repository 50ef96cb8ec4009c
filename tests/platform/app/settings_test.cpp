#include "platform/app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/log/log.h"

namespace {

TEST(Settings, NestedAndDottedKeysOverDefaults) {
  eng::Log log;
  eng::Settings s({{"ads.banner.android", "default-banner"}, {"store.game_page", "https://default"}});
  ASSERT_TRUE(s.loadText(R"({
      "ads": {"banner": {"android": "unit-b"}, "local": {"load_delay_seconds": 0.5, "fail_rewarded": true}},
      "ads.interstitial.android": "unit-i"
    })", log));
  EXPECT_EQ(s.getString(eng::setting_keys::AdsBannerAndroid), "unit-b");
  EXPECT_EQ(s.getString(eng::setting_keys::AdsInterstitialAndroid), "unit-i");
  EXPECT_EQ(s.getString(eng::setting_keys::StoreGamePage), "https://default");  // untouched default
  EXPECT_EQ(s.getString("no.such.key", "fallback"), "fallback");
  EXPECT_DOUBLE_EQ(s.getNumber(eng::setting_keys::AdsLocalLoadDelaySeconds, 9.0), 0.5);
  EXPECT_TRUE(s.getBool(eng::setting_keys::AdsLocalFailRewarded, false));
  EXPECT_DOUBLE_EQ(s.getNumber(eng::setting_keys::AdsBannerAndroid, 7.0), 7.0);  // not a number
  EXPECT_TRUE(s.getBool(eng::setting_keys::AdsBannerAndroid, true));             // not a boolean
}

TEST(Settings, BadFilesKeepTheDefaultsAndSayWhy) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    bool applied;
    const char* message;
  };
  const Case cases[] = {
      {"missing", nullptr, false, "could not be read"},
      {"truncated", R"({"ads": {"banner": )", false, "not a JSON object"},
      {"array", R"(["x"])", false, "not a JSON object"},
      {"list entry", R"({"ads.banner.android": ["x"], "store.game_page": "https://new"})", true, "is a list"},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("citybus-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string(c.name) + ".json");
    if (c.text) std::ofstream(path) << c.text;
    eng::Log log;
    eng::LogCapture capture(log);
    eng::Settings s(eng::Settings::Values{{"ads.banner.android", "kept"}});
    EXPECT_EQ(s.loadFile(path, log), c.applied);
    EXPECT_EQ(s.getString(eng::setting_keys::AdsBannerAndroid), "kept");
    EXPECT_TRUE(capture.contains(c.message));
    EXPECT_TRUE(capture.contains(path.string()));
    if (c.applied) {
      EXPECT_EQ(s.getString(eng::setting_keys::StoreGamePage), "https://new");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
