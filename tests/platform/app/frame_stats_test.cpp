/*
 * Checks the percentiles of frame times and the JSON report built from them. One test hands sample
 * lists straight to percentilesOf; the others add samples to a FrameStats under a scene name, then
 * parse the report or try to write it to disk. Each test builds its own data, so their order does
 * not matter.
 */
#include "platform/app/frame_stats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <numeric>

namespace {

TEST(FramePercentiles, AreNearestRankAndIgnoreOrder) {
  struct Case {
    const char* name;
    std::vector<double> samples;
    double median, p90, p99;
  };
  std::vector<double> hundred(100);
  std::iota(hundred.rbegin(), hundred.rend(), 1.0);  // 100 down to 1
  // Nearest rank takes the sample at position ceil(p * n) of the sorted list and never
  // interpolates. For ten frames p90 is the 9th sample, still 1, while p99 is the 10th, the slow
  // 40.
  const Case cases[] = {
      {"one frame", {7.0}, 7.0, 7.0, 7.0},
      {"two frames: the lower is the median", {9.0, 3.0}, 3.0, 9.0, 9.0},
      {"a hundred frames, reversed", hundred, 50.0, 90.0, 99.0},
      {"one slow frame in ten shows at p99, not the median", {1, 1, 1, 1, 1, 1, 1, 1, 1, 40}, 1.0, 1.0, 40.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const eng::Percentiles p = eng::percentilesOf(c.samples);
    EXPECT_EQ(p.frames, c.samples.size());
    EXPECT_DOUBLE_EQ(p.median, c.median);
    EXPECT_DOUBLE_EQ(p.p90, c.p90);
    EXPECT_DOUBLE_EQ(p.p99, c.p99);
  }
  // No samples is a valid input and gives a count of zero.
  EXPECT_EQ(eng::percentilesOf({}).frames, 0u);
}

TEST(FrameStats, JsonHoldsEachSceneApartAndThePeakMemory) {
  eng::FrameStats stats;
  for (int i = 0; i < 10; ++i) stats.add("MainMenu", 2.0);
  stats.add("GamePlay", 8.0);
  stats.add("GamePlay", 12.0);
  const auto json = nlohmann::json::parse(stats.json());
  EXPECT_EQ(json["scenes"]["MainMenu"]["frames"], 10);
  EXPECT_DOUBLE_EQ(json["scenes"]["MainMenu"]["median_ms"].get<double>(), 2.0);
  EXPECT_EQ(json["scenes"]["GamePlay"]["frames"], 2);
  // The lower of the two samples, not their mean of 10.
  EXPECT_DOUBLE_EQ(json["scenes"]["GamePlay"]["median_ms"].get<double>(), 8.0);
  EXPECT_DOUBLE_EQ(json["scenes"]["GamePlay"]["p99_ms"].get<double>(), 12.0);
  // This test process has a heap and resident pages of its own.
  EXPECT_GT(json["memory"]["peak_resident_MiB"].get<double>(), 1.0);
  // The address sanitizer's allocator keeps its own books: the C library's heap reads 0 there.
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_GE(json["memory"]["peak_heap_MiB"].get<double>(), 0.0);
#else
  EXPECT_GT(json["memory"]["peak_heap_MiB"].get<double>(), 0.0);
#endif
}

TEST(FrameStats, WritingWhereNoFileCanBeMadeSaysSo) {
  eng::FrameStats stats;
  std::string error;
  EXPECT_FALSE(stats.write("/nonexistent-folder/stats.json", error));
  // The error has to name the path that failed.
  EXPECT_NE(error.find("/nonexistent-folder/stats.json"), std::string::npos);
}

}  // namespace
