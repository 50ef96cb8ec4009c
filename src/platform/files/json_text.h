#pragma once
// A JSON parser for files from outside the game, with a nesting limit that holds for every
// input: the parser itself counts the depth, so no comment or string can hide a bracket from it.
// Comments (// to the end of the line, /* ... */) are allowed. A number too large for a double
// is kept as infinity, so a reader can name the entry instead of refusing the whole document.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

/// Deepest nesting of lists and objects a game file may use.
inline constexpr int kMaxJsonDepth = 32;

struct JsonText {
  nlohmann::json value;
  /// Empty on success, else "line 3, column 7: expected ',' or '}'".
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Parses one JSON document, after a UTF-8 byte-order mark if the text begins with one. Lists and objects nested deeper than `maxDepth` are refused; text
/// must be valid UTF-8. Integers become signed or unsigned numbers as nlohmann's parser makes them.
JsonText parseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace eng
