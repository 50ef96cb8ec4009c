#pragma once
// Engine layer only: boxes filed by the ground cells (x, z) they cover, for finding what a small
// box touches among thousands that rarely move (the city's static colliders). A query reads the
// few cells under it, each one short array.
#include <cmath>
#include <cstdint>
#include <unordered_map>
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
    for (int x = cells.x0; x <= cells.x1; ++x) {
      for (int z = cells.z0; z <= cells.z1; ++z) grid_[key(x, z)].push_back({min, max, item});
    }
  }

  void remove(Item item, Cells& cells) {
    for (int x = cells.x0; x <= cells.x1; ++x) {
      for (int z = cells.z0; z <= cells.z1; ++z) {
        auto it = grid_.find(key(x, z));
        if (it == grid_.end()) continue;
        std::erase_if(it->second, [&](const Entry& e) { return e.item == item; });
      }
    }
    cells = Cells{};
  }

  /// Calls `fn(item)` for every item whose box overlaps (min, max); an item spanning several of
  /// the cells searched may come more than once.
  template <class Fn>
  void query(glm::vec3 min, glm::vec3 max, Fn&& fn) const {
    const Cells c = cellsOf(min, max);
    for (int x = c.x0; x <= c.x1; ++x) {
      for (int z = c.z0; z <= c.z1; ++z) {
        auto it = grid_.find(key(x, z));
        if (it == grid_.end()) continue;
        for (const Entry& e : it->second) {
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
  static std::int64_t key(int x, int z) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
  }

  float cell_;
  std::unordered_map<std::int64_t, std::vector<Entry>> grid_;
};

}  // namespace eng::detail
