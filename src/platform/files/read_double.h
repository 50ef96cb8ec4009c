#pragma once
// std::from_chars for doubles, everywhere: the browser build's C++ library has no floating-point
// from_chars, so there it is worked by strtod in the "C" locale, refusing what from_chars
// refuses (leading space or '+', hexadecimal).
#include <charconv>

namespace eng {

/// As std::from_chars(first, last, value) with the general format.
std::from_chars_result readDouble(const char* first, const char* last, double& value);

namespace detail {
/// The strtod way, which readDouble takes in the browser build (compiled everywhere, so the
/// desktop tests hold it to from_chars).
std::from_chars_result readDoubleWithStrtod(const char* first, const char* last, double& value);
}  // namespace detail

}  // namespace eng
