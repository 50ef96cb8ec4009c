/*
 * Checks the rounding and saturating arithmetic for cash. Each function brings its input into the
 * 32-bit range by its own rule and pins at the limits instead of wrapping; the three float
 * conversions turn NaN into 0.
 */
#include "state/cash_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using game::cash::add;
using game::cash::floorToInt32;
using game::cash::roundHalfEven;
using game::cash::subtract;
using game::cash::truncateToInt32;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(CashMath, RoundsHalvesToTheEvenNeighbour) {
  // 250.5 and 251.5 both lie halfway and go to the even side, 250 and 252. 3e9 is beyond
  // 2147483647, so it pins to kMax.
  const struct {
    float price;
    std::int64_t expected;
  } cases[] = {
      {250.5f, 250}, {251.5f, 252}, {250.49f, 250}, {250.51f, 251}, {0.5f, 0},  {1.5f, 2},
      {-0.5f, 0},    {-1.5f, -2},   {100.f, 100},   {3e9f, kMax},    {-3e9f, kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.price), c.expected) << c.price;
  EXPECT_EQ(roundHalfEven(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(roundHalfEven(std::numeric_limits<float>::infinity()), kMax);
}

TEST(CashMath, SumsStayInsideThe32BitRange) {
  EXPECT_EQ(add(kMax - 100, 200), kMax);
  EXPECT_EQ(add(kMin, -1), kMin);
  EXPECT_EQ(add(100, 200), 300);
  EXPECT_EQ(subtract(kMin + 10, 500), kMin);
  EXPECT_EQ(subtract(100, -static_cast<std::int64_t>(kMax)), kMax);
  // The smallest 64-bit value has no positive counterpart, so negating it and adding would
  // overflow; the result must pin without that step.
  EXPECT_EQ(subtract(kMax, std::numeric_limits<std::int64_t>::min()), kMax);
  EXPECT_EQ(add(0, std::numeric_limits<std::int64_t>::max()), kMax);
  EXPECT_EQ(subtract(300, 250), 50);
}

TEST(CashMath, TruncationDropsTheFractionAndPins) {
  EXPECT_EQ(truncateToInt32(16777416.f), 16777416);
  EXPECT_EQ(truncateToInt32(2.9f), 2);
  EXPECT_EQ(truncateToInt32(-2.9f), -2);
  EXPECT_EQ(truncateToInt32(3e9f), kMax);
  EXPECT_EQ(truncateToInt32(std::nanf("")), 0);
}

TEST(CashMath, FlooringGoesDownAndPins) {
  EXPECT_EQ(floorToInt32(2.9f), 2);
  // Flooring moves away from zero here, where truncation would give -2.
  EXPECT_EQ(floorToInt32(-2.1f), -3);
  EXPECT_EQ(floorToInt32(-2.f), -2);
  EXPECT_EQ(floorToInt32(3e9f), kMax);
  EXPECT_EQ(floorToInt32(-3e9f), kMin);
  EXPECT_EQ(floorToInt32(-std::numeric_limits<float>::infinity()), kMin);
  EXPECT_EQ(floorToInt32(std::nanf("")), 0);
}

}  // namespace
