#include "state/cash_math.h"

#include <cmath>
#include <limits>

namespace game::cash {

namespace {
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// A float outside the 64-bit range (or infinite) must not reach an integer conversion.
std::int64_t pinnedWhole(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole <= static_cast<double>(kMin)) return kMin;
  if (whole >= static_cast<double>(kMax)) return kMax;
  return static_cast<std::int64_t>(whole);
}
}  // namespace

std::int32_t clampToInt32(std::int64_t value) {
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  return static_cast<std::int32_t>(value);
}

std::int32_t add(std::int32_t a, std::int64_t b) {
  // b is at most a price or reward; pin it first so the 64-bit sum itself cannot wrap.
  if (b > kMax - kMin) b = kMax - kMin;
  if (b < kMin - kMax) b = kMin - kMax;
  return clampToInt32(static_cast<std::int64_t>(a) + b);
}

std::int32_t subtract(std::int32_t a, std::int64_t b) {
  if (b > kMax - kMin) b = kMax - kMin;
  if (b < kMin - kMax) b = kMin - kMax;
  return clampToInt32(static_cast<std::int64_t>(a) - b);
}

std::int64_t roundHalfEven(float value) {
  // Worked out by hand rather than through the rounding mode, which any library may change.
  const double x = static_cast<double>(value);
  if (!std::isfinite(x)) return pinnedWhole(x);
  double whole = std::floor(x);
  const double fraction = x - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return pinnedWhole(whole);
}

std::int32_t truncateToInt32(float value) {
  return static_cast<std::int32_t>(pinnedWhole(std::trunc(static_cast<double>(value))));
}

std::int32_t floorToInt32(float value) {
  return static_cast<std::int32_t>(pinnedWhole(std::floor(static_cast<double>(value))));
}

}  // namespace game::cash
