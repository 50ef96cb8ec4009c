#include "platform/files/read_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The browser build reads numbers the strtod way: it must agree with from_chars on what it
// reads, where it stops and what it refuses.
TEST(ReadDouble, TheStrtodWayAgreesWithFromChars) {
  const char* cases[] = {"1.5", "-2", "0", "-0", ".5", "5.", "1e3", "1E-3", "2.5e", "12abc", "1e308", "1e309",
                         "-1e309", "1e-400", "+1", " 1", "-", "", "abc", "0x1p3", "-0x10", "inf", "-Infinity",
                         "nan", "1,5", "3.14159265358979323846"};
  for (const std::string text : cases) {
    SCOPED_TRACE("'" + text + "'");
    double expected = -7.0, got = -7.0;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto have = eng::detail::readDoubleWithStrtod(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(have.ec, want.ec);
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data());
    if (want.ec == std::errc()) {
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        EXPECT_EQ(got, expected);
      }
    } else {
      EXPECT_EQ(got, expected) << "a refused number leaves the value alone";
    }
  }
}

}  // namespace
