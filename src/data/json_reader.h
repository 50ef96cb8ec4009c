#pragma once
// Reading helpers shared by the data loaders: a JSON value that knows where it sits in its
// file, so every complaint can name the entry ("cities[2].cityPath[1].gameTime").
// A complaint is thrown as DataError and turned into the loader's one message at the top.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace content::detail {

/// `where` is the entry's path inside the file, empty for the whole document.
struct DataError {
  std::string where;
  std::string what;
};

/// "file: where: what", or "file: what" for the whole document.
std::string formatError(std::string_view source, const DataError& e);

/// Shortest readable text of a number: 12, 0.5, 1e+30.
std::string numberText(double v);

/// Parses a document (comments allowed) with the game's limits for outside files: 16 MiB, 32
/// levels of nesting, so no input can exhaust memory or the stack.
nlohmann::json parseDocument(std::string_view text);

/// Reads a whole regular file of at most 16 MiB; throws DataError naming what is in the way
/// (no such file, a folder, a pipe, too large).
std::string readFile(const std::filesystem::path& path);

class Value {
 public:
  Value(const nlohmann::json& json, std::string path) : json_(&json), path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  const nlohmann::json& json() const { return *json_; }
  [[noreturn]] void fail(std::string what) const;

  /// Checks that this is an object holding only the given keys.
  const Value& expectObject(std::initializer_list<std::string_view> keys) const;
  /// A required member.
  Value operator[](std::string_view key) const;
  std::optional<Value> optional(std::string_view key) const;
  /// Member names in file order (for objects used as maps).
  std::vector<std::string> keys() const;

  /// Elements of a list holding between minCount and maxCount of them; `noun` names them in
  /// messages ("9 points, at most 8 allowed").
  std::vector<Value> items(std::size_t minCount, std::size_t maxCount, std::string_view noun) const;
  /// Same, exactly `count` elements.
  std::vector<Value> exactly(std::size_t count, std::string_view noun) const;

  /// Non-empty text of at most maxLength characters.
  std::string text(std::size_t maxLength = 64) const;
  /// A finite number in [min, max].
  float number(double min, double max) const;
  /// A finite number above 0 and at most max.
  float positive(double max) const;
  /// A whole number in [min, max].
  std::int32_t integer(std::int64_t min, std::int64_t max) const;
  /// [x, y, z], each within +-limit.
  glm::vec3 vec3(double limit) const;
  /// [x, y, z], each above 0 and at most max.
  glm::vec3 size3(double max) const;
  /// [x, z], each within +-limit.
  glm::vec2 vec2(double limit) const;

 private:
  Value child(const nlohmann::json& j, std::string_view key) const;
  double finite() const;

  const nlohmann::json* json_;
  std::string path_;
};

/// Runs `read` on the parsed text; any complaint, and any unexpected library error, becomes the
/// one message of a failed result.
template <class Result, class Read>
Result readDocument(std::string_view text, std::string_view source, Read&& read) {
  try {
    const nlohmann::json doc = parseDocument(text);
    return Result(read(Value(doc, "")));
  } catch (const DataError& e) {
    return Result::failure(formatError(source, e));
  } catch (const std::exception& e) {
    return Result::failure(formatError(source, DataError{"", std::string("unreadable: ") + e.what()}));
  }
}

template <class Result, class Parse>
Result readFileWith(const std::filesystem::path& path, Parse&& parse) {
  std::string text;
  try {
    text = readFile(path);
  } catch (const DataError& e) {
    return Result::failure(formatError(path.string(), e));
  }
  return parse(text, path.string());
}

}  // namespace content::detail
