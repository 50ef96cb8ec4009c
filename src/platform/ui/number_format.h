#pragma once
// The number formats the game's texts use, written the way the game's labels expect them.
#include <cstdint>
#include <string>

namespace eng {

/// "N0": rounded to a whole number (halves away from zero), digits grouped by threes with ",".
/// 1234567 -> "1,234,567"; 2.5 -> "3"; -1234.5 -> "-1,235".
std::string formatN0(double value);

/// "{0:00}": the integer in decimal with at least two digits, zero-padded on the left; longer
/// numbers are not cut. 5 -> "05"; 100 -> "100"; -5 -> "-05".
std::string formatZeroPad2(std::int64_t value);

/// The general format of a 32-bit float. Precision 0 gives the shortest text that reads back
/// as the same float (100 -> "100", 250.5 -> "250.5", 0.1f -> "0.1"); a precision of n rounds
/// to n significant digits (7 gives the classic float text: 0.016666668f -> "0.01666667").
/// Trailing zeros are dropped; scientific notation ("1E+07", "1E-05") is used when the
/// exponent is below -5 or at least the precision (7 for precision 0 when fewer digits).
std::string formatGeneral(float value, int precision = 0);

}  // namespace eng
