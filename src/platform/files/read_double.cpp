/*
 * Reads a double from a character range with the library's from_chars or, in the Emscripten build,
 * with strtod behind extra checks.
 */
#include "platform/files/read_double.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace eng {

std::from_chars_result detail::readDoubleWithStrtod(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+') return {first, std::errc::invalid_argument};
  // from_chars reads "0x1p3" as the 0 before the x.
  std::string text(first, last);
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) text.resize(static_cast<std::size_t>(p - first) + 1);
  // strtod sets errno on a range error but does not clear it, so a leftover ERANGE would be blamed
  // on this number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // Carries the stop from the copy back to the caller's range: for "2.5," it is first + 3, the
  // comma.
  const char* ptr = first + (end - text.c_str());
  // value stays untouched on this path, as with from_chars.
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = v;
  return {ptr, std::errc()};
}

std::from_chars_result readDouble(const char* first, const char* last, double& value) {
#ifdef __EMSCRIPTEN__
  return detail::readDoubleWithStrtod(first, last, value);
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace eng
