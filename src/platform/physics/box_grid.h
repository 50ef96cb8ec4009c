#pragma once
// Engine layer only: boxes filed by the ground cells (x, z) they cover, for finding what a small
// box touches among thousands that rarely move (the city's static colliders). A query reads the
// few cells under it, each one short array. The cells lie in one dense rectangle that grows to
// take what is filed: every moving trigger queries each step, and hashing the cells cost more
// than scanning them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace eng::detail {

template <class Item>
class BoxGrid {
 public:
  struct Cells {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // empty until filed
  };

  explicit BoxGrid(float cellSize) : cell_(cellSize) {}

  /// Files `item` under the box (min, max), moving it from `cells`, where it was; `cells` then
  /// tells where it is now.
  void place(Item item, glm::vec3 min, glm::vec3 max, Cells& cells) {
    remove(item, cells);
    cells = cellsOf(min, max);
    cover(cells);
    for (int x = cells.x0; x <= cells.x1; ++x) {
      for (int z = cells.z0; z <= cells.z1; ++z) at(x, z).push_back({min, max, item});
    }
  }

  void remove(Item item, Cells& cells) {
    for (int x = cells.x0; x <= cells.x1; ++x) {
      for (int z = cells.z0; z <= cells.z1; ++z) {
        std::erase_if(at(x, z), [&](const Entry& e) { return e.item == item; });
      }
    }
    cells = Cells{};
  }

  /// Calls `fn(item)` for every item whose box overlaps (min, max); an item spanning several of
  /// the cells searched may come more than once.
  template <class Fn>
  void query(glm::vec3 min, glm::vec3 max, Fn&& fn) const {
    const Cells c = cellsOf(min, max);
    const int x0 = std::max(c.x0, x0_), x1 = std::min(c.x1, x0_ + width_ - 1);
    const int z0 = std::max(c.z0, z0_), z1 = std::min(c.z1, z0_ + depth_ - 1);
    for (int x = x0; x <= x1; ++x) {
      for (int z = z0; z <= z1; ++z) {
        for (const Entry& e : at(x, z)) {
          if (glm::all(glm::lessThanEqual(e.min, max)) && glm::all(glm::lessThanEqual(min, e.max))) fn(e.item);
        }
      }
    }
  }

 private:
  struct Entry {
    glm::vec3 min, max;
    Item item;
  };
  Cells cellsOf(glm::vec3 min, glm::vec3 max) const {
    return {cellOf(min.x), cellOf(min.z), cellOf(max.x), cellOf(max.z)};
  }
  int cellOf(float v) const { return static_cast<int>(std::floor(v / cell_)); }
  // Only for cells inside the rectangle.
  std::vector<Entry>& at(int x, int z) { return cells_[index(x, z)]; }
  const std::vector<Entry>& at(int x, int z) const { return cells_[index(x, z)]; }
  std::size_t index(int x, int z) const {
    return static_cast<std::size_t>(x - x0_) * static_cast<std::size_t>(depth_) + static_cast<std::size_t>(z - z0_);
  }
  /// Grows the rectangle to take `c`, with room to spare so that a city filed box by box does
  /// not copy the cells each time.
  void cover(const Cells& c) {
    if (c.x0 >= x0_ && c.x1 < x0_ + width_ && c.z0 >= z0_ && c.z1 < z0_ + depth_) return;
    int nx0 = c.x0, nx1 = c.x1, nz0 = c.z0, nz1 = c.z1;
    if (width_ > 0) {
      nx0 = std::min(nx0, x0_);
      nx1 = std::max(nx1, x0_ + width_ - 1);
      nz0 = std::min(nz0, z0_);
      nz1 = std::max(nz1, z0_ + depth_ - 1);
      const int padX = (nx1 - nx0 + 1) / 2, padZ = (nz1 - nz0 + 1) / 2;
      if (nx0 < x0_) nx0 -= padX;
      if (nx1 >= x0_ + width_) nx1 += padX;
      if (nz0 < z0_) nz0 -= padZ;
      if (nz1 >= z0_ + depth_) nz1 += padZ;
    }
    std::vector<std::vector<Entry>> grown(static_cast<std::size_t>(nx1 - nx0 + 1) * static_cast<std::size_t>(nz1 - nz0 + 1));
    for (int x = x0_; x < x0_ + width_; ++x) {
      for (int z = z0_; z < z0_ + depth_; ++z) {
        grown[static_cast<std::size_t>(x - nx0) * static_cast<std::size_t>(nz1 - nz0 + 1) + static_cast<std::size_t>(z - nz0)] =
            std::move(at(x, z));
      }
    }
    cells_ = std::move(grown);
    x0_ = nx0;
    z0_ = nz0;
    width_ = nx1 - nx0 + 1;
    depth_ = nz1 - nz0 + 1;
  }

  float cell_;
  int x0_ = 0, z0_ = 0, width_ = 0, depth_ = 0;  // the rectangle, in cells
  std::vector<std::vector<Entry>> cells_;          // x-major
};

}  // namespace eng::detail
