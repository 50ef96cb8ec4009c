#pragma once
// Whole numbers of the game: cash sums, prices, bonuses and clock readings. Cash is a 32-bit
// integer in the save store and amounts and times come from scene content and saves, so every
// sum here is worked in 64 bits and every float conversion is pinned to the 32-bit range: no
// purchase or reward wraps around, and no out-of-range float reaches a plain cast (undefined).
#include <cstdint>
#include <string>

namespace game::cash {

/// `value` pinned to the 32-bit signed range.
std::int32_t clampToInt32(std::int64_t value);
/// `a` + `b`, pinned to the 32-bit signed range.
std::int32_t add(std::int32_t a, std::int64_t b);
/// `a` - `b`, pinned to the 32-bit signed range.
std::int32_t subtract(std::int32_t a, std::int64_t b);
/// Nearest whole number, halves to the even neighbour (250.5 -> 250, 251.5 -> 252), pinned to
/// the 32-bit range; not-a-number reads 0.
std::int64_t roundHalfEven(float value);
/// The fraction dropped (toward zero), pinned to the 32-bit range; not-a-number reads 0.
std::int32_t truncateToInt32(float value);
/// floor(value), pinned to the 32-bit range; not-a-number reads 0.
std::int32_t floorToInt32(float value);

}  // namespace game::cash
