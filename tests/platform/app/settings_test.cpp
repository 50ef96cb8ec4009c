/*
 * Checks how settings are layered: defaults go in through the constructor, JSON text or a file is
 * laid over them, and typed getters read the result with a fallback. One test covers how keys and
 * types are matched. The other runs a table of bad files through loadFile and compares the
 * outcome, the log message and the values left afterwards.
 */
#include "platform/app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/log.h"

namespace {

TEST(Settings, NestedAndDottedKeysOverDefaults) {
  eng::Log log;
  // Defaults are given as flat dotted keys. The text below reaches the same keys both by nesting
  // objects and by writing the dots out, and the two spellings may be mixed in one document.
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
  // A value of the wrong type is treated like a missing one: the getter returns the caller's
  // fallback.
  EXPECT_DOUBLE_EQ(s.getNumber(eng::setting_keys::AdsBannerAndroid, 7.0), 7.0);  // not a number
  EXPECT_TRUE(s.getBool(eng::setting_keys::AdsBannerAndroid, true));             // not a boolean
}

TEST(Settings, BadFilesKeepTheDefaultsAndSayWhy) {
  using Outcome = eng::Settings::FileOutcome;
  struct Case {
    const char* name;
    std::string text;  // "" with `plant` unset: no file at all
    Outcome outcome;
    const char* message;
    void (*plant)(const std::filesystem::path&) = nullptr;  // something other than a plain file
  };
  std::string deep;
  // 150000 levels against a limit of 32. The text is otherwise well formed, so depth is the one
  // reason to refuse it.
  for (int i = 0; i < 150000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(150000, '}');
  // The message is matched as a part of the log line. The truncated text is 19 characters long, so
  // its error is placed at column 20, just past the end. The two Applied rows pair an unusable
  // entry with a good one: the bad entry is skipped and logged, the good one still takes effect.
  const Case cases[] = {
      {"missing", "", Outcome::Missing, "no such file"},
      {"truncated", R"({"ads": {"banner": )", Outcome::Damaged, "not valid JSON (line 1, column 20"},
      {"array", R"(["x"])", Outcome::Damaged, "not a JSON object (the document is array)"},
      {"deep", deep, Outcome::Damaged, "nested deeper than 32 levels"},
      {"comment ending at a carriage return", "//x\r" + std::string(200000, '['), Outcome::Damaged,
       "nested deeper than 32 levels"},
      {"list entry", R"({"ads.banner.android": ["x"], "store.game_page": "https://new"})", Outcome::Applied, "is a list"},
      {"huge number entry", R"({"ads.banner.android": 1e400, "store.game_page": "https://new"})", Outcome::Applied,
       "'ads.banner.android' is a number too large to use"},
      {"folder", "", Outcome::NotAFile, "is a folder, not a file",
       [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"fifo", "", Outcome::NotAFile, "is a pipe (FIFO), not a file",
       [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to a device", "", Outcome::NotAFile, "is a device, not a file",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"link to nothing", "", Outcome::NotAFile, "is a link to a missing file",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.string() + ".elsewhere", p); }},
      {"too large", std::string(eng::kMaxSettingsBytes + 1, ' '), Outcome::NotAFile, "larger than 1 MiB"},
  };
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("citybus-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string(c.name) + ".json");
    if (c.plant) {
      c.plant(path);
    } else if (!c.text.empty()) {
      std::ofstream(path) << c.text;
    }
    eng::Log log;
    eng::LogCapture capture(log);
    // Just one key gets a default, so store.game_page reads as empty unless the file was applied.
    eng::Settings s(eng::Settings::Values{{"ads.banner.android", "kept"}});
    EXPECT_EQ(s.loadFile(path, log), c.outcome);
    EXPECT_EQ(s.getString(eng::setting_keys::AdsBannerAndroid), "kept");
    EXPECT_TRUE(capture.contains(c.message)) << capture.entries().front().text;
    EXPECT_TRUE(capture.contains(path.string()));
    EXPECT_EQ(s.getString(eng::setting_keys::StoreGamePage), c.outcome == Outcome::Applied ? "https://new" : "");
  }
  // Removes the planted links themselves, not what they point to, so /dev/zero is left alone.
  std::filesystem::remove_all(dir);
}

}  // namespace
