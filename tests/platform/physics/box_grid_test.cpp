#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/box_grid.h"

namespace {

using Grid = eng::detail::BoxGrid<int>;

std::vector<int> found(const Grid& g, glm::vec3 min, glm::vec3 max) {
  std::vector<int> out;
  g.query(min, max, [&](int i) { out.push_back(i); });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Boxes filed far apart and on both sides of zero make the grid grow several times; every
// query must still find exactly the boxes it touches, also after moves and removals.
TEST(BoxGrid, FindsWhatItTouchesWhileGrowingMovingAndRemoving) {
  Grid g(16.f);
  Grid::Cells a, b, c, d;
  g.place(1, {0, 0, 0}, {4, 4, 4}, a);
  g.place(2, {-500, 0, 300}, {-490, 10, 310}, b);
  g.place(3, {1000, 0, -2000}, {1010, 5, -1990}, c);
  g.place(4, {-40, 0, -40}, {40, 1, 40}, d);  // a ground tile over many cells

  EXPECT_EQ(found(g, {1, 1, 1}, {2, 2, 2}), (std::vector<int>{1, 4}));
  EXPECT_EQ(found(g, {-495, 5, 305}, {-494, 6, 306}), (std::vector<int>{2}));
  EXPECT_EQ(found(g, {1005, 1, -1995}, {1006, 2, -1994}), (std::vector<int>{3}));
  EXPECT_EQ(found(g, {30, 2, 30}, {31, 3, 31}), (std::vector<int>{}));  // above the tile
  EXPECT_EQ(found(g, {5000, 0, 5000}, {5001, 1, 5001}), (std::vector<int>{}));  // off the grid

  g.place(2, {5, 0, 5}, {6, 1, 6}, b);  // moves next to box 1
  EXPECT_EQ(found(g, {-495, 5, 305}, {-494, 6, 306}), (std::vector<int>{}));
  EXPECT_EQ(found(g, {3, 0, 3}, {5.5f, 0.5f, 5.5f}), (std::vector<int>{1, 2, 4}));

  g.remove(4, d);
  g.remove(3, c);
  EXPECT_EQ(found(g, {1, 1, 1}, {2, 2, 2}), (std::vector<int>{1}));
  EXPECT_EQ(found(g, {1005, 1, -1995}, {1006, 2, -1994}), (std::vector<int>{}));
}

}  // namespace
