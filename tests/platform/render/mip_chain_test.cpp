#include "platform/render/mip_chain.h"

#include <gtest/gtest.h>

namespace {

TEST(MipChain, EachTexelIsTheRoundedMeanOfItsBlock) {
  // 3 x 2: the odd last column stands alone and is repeated, not read past the row.
  const std::vector<std::uint8_t> rgba = {
      0,   0, 0, 255, 255, 0, 0, 255, 10, 20, 30, 40,  // bottom row
      255, 0, 0, 255, 255, 1, 0, 255, 10, 20, 30, 40,
  };
  const eng::MipLevel half = eng::halfLevel(rgba.data(), 3, 2);
  ASSERT_EQ(half.width, 1);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.rgba, (std::vector<std::uint8_t>{191, 0, 0, 255})) << "765 / 4 rounds to 191, 1 / 4 to 0";

  const std::vector<std::uint8_t> column = {8, 8, 8, 8, 0, 0, 0, 0, 3, 3, 3, 3};  // 1 x 3
  const eng::MipLevel thin = eng::halfLevel(column.data(), 1, 3);
  ASSERT_EQ(thin.width, 1);
  ASSERT_EQ(thin.height, 1);
  EXPECT_EQ(thin.rgba[0], 4) << "a one-texel-wide level keeps its single column";
}

}  // namespace
