/*
 * Builds number texts by taking plain digits from the C++ library and rearranging them. formatN0()
 * rounds first and then inserts commas, while formatGeneral() splits the scientific form into
 * digits and exponent and lays them out again. The two platform-dependent helpers return the end
 * of the text they wrote, and callers build the string from the buffer's start up to that pointer.
 */
#include "platform/ui/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// The browser build's C++ library has no floating-point to_chars; printf gives the same text
// ("%.0f" of a whole number is exact, "%.*e" matches the scientific form).
#ifdef __EMSCRIPTEN__
char* wholeDigits(char* buf, std::size_t size, double whole) {
  const int n = std::snprintf(buf, size, "%.0f", whole);
  // snprintf returns the length it wanted, or a negative number on failure; the clamp keeps the
  // end pointer inside the buffer either way.
  return buf + std::clamp(n, 0, static_cast<int>(size) - 1);
}
/// precision < 0: the fewest digits that read back as `value`.
char* scientific(char* buf, std::size_t size, float value, int precision) {
  int n = 0;
  if (precision >= 0) {
    n = std::snprintf(buf, size, "%.*e", precision, static_cast<double>(value));
  } else {
    // Nine significant digits identify any finite float, so the loop finds a match by p = 8 at the
    // latest.
    for (int p = 0; p <= 9; ++p) {
      n = std::snprintf(buf, size, "%.*e", p, static_cast<double>(value));
      if (std::strtof(buf, nullptr) == value) break;
    }
  }
  return buf + std::clamp(n, 0, static_cast<int>(size) - 1);
}
#else
char* wholeDigits(char* buf, std::size_t size, double whole) {
  return std::to_chars(buf, buf + size, whole, std::chars_format::fixed, 0).ptr;
}
char* scientific(char* buf, std::size_t size, float value, int precision) {
  return precision >= 0 ? std::to_chars(buf, buf + size, value, std::chars_format::scientific, precision).ptr
                        : std::to_chars(buf, buf + size, value, std::chars_format::scientific).ptr;
}
#endif

}  // namespace

std::string formatN0(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const double r = std::round(value);  // halves away from zero
  // Negative zero compares equal too, so -0.4 gives "0" without a sign.
  if (r == 0.0) return "0";
  // The largest double has 309 digits before the point, so any finite value fits.
  char buf[400];
  const std::string digits(buf, wholeDigits(buf, sizeof buf, std::fabs(r)));
  std::string out;
  if (r < 0) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: in 1234567 at i = 1 (six left) and i
    // = 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string formatZeroPad2(std::int64_t value) {
  const bool negative = value < 0;
  // The smallest int64 has no positive counterpart, so one is added before negating and put back
  // as unsigned: -5 becomes 4, then 5.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1u : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string formatGeneral(float value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  // The scientific form has one digit before the point, so n significant digits need n - 1 after
  // it; -1 asks for the shortest form.
  const std::string sci(buf, scientific(buf, sizeof buf, value, precision > 0 ? precision - 1 : -1));  // like "-2.505e+02"
  const bool negative = sci[0] == '-';
  const std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  const int exponent = std::atoi(sci.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const std::string sign = negative ? "-" : "";
  if (digits == "0") return sign + "0";

  const int count = static_cast<int>(digits.size());
  const int maxDigits = precision > 0 ? precision : std::max(count, 7);
  const int scale = exponent + 1;  // digits before the decimal point
  // 1e7 has scale 8, above 7, and gives "1E+07". 0.0001 has scale -3 and stays fixed, while
  // 0.00001 has scale -4 and gives "1E-05".
  if (scale > maxDigits || scale < -3) {
    std::string out = sign + digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    const int absExp = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (absExp < 10) out.push_back('0');
    return out + std::to_string(absExp);
  }
  if (scale <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
  // Puts back zeros dropped above: 100 has digits "1" and scale 3, so two are added. 250.5 has
  // "2505" and scale 3, and is split below.
  if (scale >= count) return sign + digits + std::string(static_cast<std::size_t>(scale - count), '0');
  return sign + digits.substr(0, static_cast<std::size_t>(scale)) + "." + digits.substr(static_cast<std::size_t>(scale));
}

}  // namespace eng
