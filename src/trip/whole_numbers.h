#pragma once
// Float-to-integer and integer sums that stay inside 32 bits: amounts and times come from scene
// content and saves, and a plain cast of an out-of-range float is undefined.
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

/// floor(value), held within the 32-bit range; NaN reads 0.
inline std::int32_t floorToInt32(float value) {
  if (std::isnan(value)) return 0;
  const double down = std::floor(static_cast<double>(value));
  if (down <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (down >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(down);
}

/// a + b, saturated at the 32-bit limits.
inline std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace game
