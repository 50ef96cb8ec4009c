#include "platform/ui/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eng {

std::string formatN0(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const double r = std::round(value);  // halves away from zero
  if (r == 0.0) return "0";
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::fixed, 0);
  const std::string digits(buf, res.ptr);
  std::string out;
  if (r < 0) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string formatZeroPad2(std::int64_t value) {
  const bool negative = value < 0;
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
  const auto res = precision > 0
                       ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1)
                       : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string sci(buf, res.ptr);  // like "-2.505e+02"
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
  if (scale > maxDigits || scale < -3) {
    std::string out = sign + digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    const int absExp = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (absExp < 10) out.push_back('0');
    return out + std::to_string(absExp);
  }
  if (scale <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
  if (scale >= count) return sign + digits + std::string(static_cast<std::size_t>(scale - count), '0');
  return sign + digits.substr(0, static_cast<std::size_t>(scale)) + "." + digits.substr(static_cast<std::size_t>(scale));
}

}  // namespace eng
