#pragma once
// Cash sums of the front end. Cash is a 32-bit integer in the save store; every sum here is
// worked in 64 bits and pinned to the 32-bit range, so no purchase or reward can wrap around.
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

}  // namespace game::cash
