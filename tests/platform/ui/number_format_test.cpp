/*
 * Pins the exact text of the number formatters with tables of values and expected strings,
 * covering grouping, zero padding and general notation. Each row prints its value on failure, and
 * a mismatch does not stop the rows after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/number_format.h"

namespace {

// Rounding halves to even would give "2" for 2.5 and "0" for 0.5.
TEST(NumberFormat, N0GroupsThousandsAndRoundsHalvesAwayFromZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234567, "1,234,567"}, {0, "0"},         {999, "999"},       {1000, "1,000"},
      {100, "100"},           {2.5, "3"},       {-2.5, "-3"},       {1234.49, "1,234"},
      {0.5, "1"},             {-1234567, "-1,234,567"}, {2147483647.0, "2,147,483,647"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::formatN0(c.value), c.text) << c.value;
}

// The minus sign does not count as a digit, so -5 becomes "-05".
TEST(NumberFormat, ZeroPadKeepsAtLeastTwoDigitsAndNeverCuts) {
  const struct {
    long long value;
    const char* text;
  } cases[] = {{0, "00"}, {5, "05"}, {59, "59"}, {100, "100"}, {12345, "12345"}, {-5, "-05"}};
  for (const auto& c : cases) EXPECT_EQ(eng::formatZeroPad2(c.value), c.text) << c.value;
}

// A countdown shows whole minutes and the whole seconds left within the minute.
TEST(NumberFormat, CountdownLabels) {
  const struct {
    float seconds;
    const char* mins;
    const char* secs;
  } cases[] = {{6000.f, "100", "00"}, {125.7f, "02", "05"}, {3600.f, "60", "00"}, {59.99f, "00", "59"}, {0.f, "00", "00"}};
  for (const auto& c : cases) {
    // For 125.7, 125.7 / 60 floors to 2 minutes, and 125.7 - 120 = 5.7 floors to 5 seconds.
    // Flooring keeps 59.99 at "59" where rounding would show "60".
    const int minutes = static_cast<int>(std::floor(c.seconds / 60.f));
    const int seconds = static_cast<int>(std::floor(c.seconds - static_cast<float>(minutes * 60)));
    EXPECT_EQ(eng::formatZeroPad2(minutes), c.mins) << c.seconds;
    EXPECT_EQ(eng::formatZeroPad2(seconds), c.secs) << c.seconds;
  }
}

// 1e7 turns to an exponent while the larger 12345678 stays plain, because all its eight digits are
// needed. At the small end the switch falls between 0.0001 and 0.00001.
TEST(NumberFormat, GeneralShortestRoundTrip) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {100.f, "100"},       {250.5f, "250.5"},     {0.1f, "0.1"},       {-60.f, "-60"},
      {0.f, "0"},           {1234567.f, "1234567"}, {12345678.f, "12345678"}, {1e7f, "1E+07"},
      {0.0001f, "0.0001"},  {0.00001f, "1E-05"},   {16777216.f, "16777216"}, {1.5e-7f, "1.5E-07"},
      {3.4028235e38f, "3.4028235E+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::formatGeneral(c.value), c.text) << c.value;
}

// Zeros before the first nonzero digit do not count towards the seven, and trailing zeros are
// dropped, so 1 stays "1".
TEST(NumberFormat, GeneralWithSevenSignificantDigits) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.016666668f, "0.01666667"}, {0.2f, "0.2"},   {1.f / 3.f, "0.3333333"}, {1.f, "1"},
      {3.3e-6f, "3.3E-06"},         {123456789.f, "1.234568E+08"},            {0.99999994f, "0.9999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::formatGeneral(c.value, 7), c.text) << c.value;
}

}  // namespace
