/*
 * Wraps parsed JSON in Value objects that remember their path in the document, so a failed check
 * can say where the fault lies. Text is read and parsed under size and depth limits, then the
 * caller steps down with [] or items() and ends in a typed reader such as text() or integer(). All
 * faults leave as a DataError; the source name is joined on later by formatError.
 */
#include "data/json_reader.h"

#include <cmath>
#include <cstdio>

#include "platform/files/bounded_file.h"
#include "platform/files/json_text.h"

namespace content::detail {
namespace {

std::string kindOf(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "text";
    case nlohmann::json::value_t::boolean: return "true/false";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

}  // namespace

// Faults of the whole document have no path, and the middle part is then left out: "world.json:
// larger than ..." against "world.json: cities[0]: ...".
std::string formatError(std::string_view source, const DataError& e) {
  std::string out(source);
  out += ": ";
  if (!e.where.empty()) {
    out += e.where;
    out += ": ";
  }
  out += e.what;
  return out;
}

std::string numberText(double v) {
  char buf[32];
  // Whole numbers print without decimals, so 15.0 reads "15". The 1e15 limit keeps the digits well
  // within the buffer; larger, fractional or non-finite values use the short form.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.6g", v);
  }
  return buf;
}

nlohmann::json parseDocument(std::string_view text) {
  // Size is tested before parsing, so an oversized text costs no parsing work.
  if (text.size() > eng::kMaxTextFileBytes) throw DataError{"", "larger than " + eng::sizeText(eng::kMaxTextFileBytes)};
  auto parsed = eng::parseJsonText(text, eng::kMaxJsonDepth);
  if (!parsed.ok()) throw DataError{"", "not valid JSON: " + parsed.error};
  return std::move(parsed.value);
}

std::string readFile(const std::filesystem::path& path) {
  auto read = eng::readBoundedFile(path, eng::kMaxTextFileBytes);
  if (!read.ok()) throw DataError{"", std::move(read.error)};
  return std::move(read.text);
}

// Throws, so callers treat the lines after it as reached only when their check held.
void Value::fail(std::string what) const { throw DataError{path_, std::move(what)}; }

Value Value::child(const nlohmann::json& j, std::string_view key) const {
  std::string p = path_;
  // The top level has an empty path, so its children start without a dot: "cities", then
  // "cities[0].cityPath".
  if (!p.empty()) p += '.';
  p += key;
  return Value(j, std::move(p));
}

// The keys are those allowed, not those required; a missing one is noticed only when it is read
// with []. Returns itself so that calls can be chained.
const Value& Value::expectObject(std::initializer_list<std::string_view> keys) const {
  if (!json_->is_object()) fail("expected an object, found " + kindOf(*json_));
  for (const auto& [key, _] : json_->items()) {
    bool known = false;
    for (const auto k : keys) known = known || k == key;
    if (!known) fail("unknown key '" + key + "'");
  }
  return *this;
}

Value Value::operator[](std::string_view key) const {
  if (!json_->is_object()) fail("expected an object, found " + kindOf(*json_));
  const auto it = json_->find(key);
  // The message carries the path of the object that lacks the key, since the missing child has no
  // place of its own.
  if (it == json_->end()) fail("missing '" + std::string(key) + "'");
  return child(*it, key);
}

// Only an absent key gives an empty result. A key present with null yields a Value, which the
// typed readers then refuse.
std::optional<Value> Value::optional(std::string_view key) const {
  if (!json_->is_object()) fail("expected an object, found " + kindOf(*json_));
  const auto it = json_->find(key);
  if (it == json_->end()) return std::nullopt;
  return child(*it, key);
}

// nlohmann::json keeps object keys sorted by default, so the order is alphabetical rather than
// that of the file.
std::vector<std::string> Value::keys() const {
  if (!json_->is_object()) fail("expected an object, found " + kindOf(*json_));
  std::vector<std::string> out;
  for (const auto& [key, _] : json_->items()) out.push_back(key);
  return out;
}

std::vector<Value> Value::items(std::size_t minCount, std::size_t maxCount, std::string_view noun) const {
  if (!json_->is_array()) fail("expected a list, found " + kindOf(*json_));
  const std::size_t n = json_->size();
  const std::string count = std::to_string(n) + " " + std::string(noun);
  // Equal limits get their own wording, for example "3 routes, exactly 4 needed"; otherwise the
  // two tests below report the side that was missed.
  if (minCount == maxCount && n != minCount) fail(count + ", exactly " + std::to_string(minCount) + " needed");
  if (n < minCount) fail(count + ", at least " + std::to_string(minCount) + " needed");
  if (n > maxCount) fail(count + ", at most " + std::to_string(maxCount) + " allowed");
  std::vector<Value> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.emplace_back((*json_)[i], path_ + "[" + std::to_string(i) + "]");
  return out;
}

std::vector<Value> Value::exactly(std::size_t count, std::string_view noun) const {
  return items(count, count, noun);
}

// An empty string is refused, so required names always hold something. The length is counted in
// bytes, so a letter outside ASCII uses more than one.
std::string Value::text(std::size_t maxLength) const {
  if (!json_->is_string()) fail("expected text, found " + kindOf(*json_));
  const auto& s = json_->get_ref<const std::string&>();
  if (s.empty()) fail("must not be empty");
  if (s.size() > maxLength) fail("longer than " + std::to_string(maxLength) + " characters");
  return s;
}

double Value::finite() const {
  if (!json_->is_number()) fail("expected a number, found " + kindOf(*json_));
  const double v = json_->get<double>();
  // NaN compares false with everything and would pass the range tests in number() and positive(),
  // so it has to be stopped here.
  if (!std::isfinite(v)) fail("must be a finite number");
  return v;
}

// Both ends are allowed. The range is tested on the double, before the value is narrowed to float.
float Value::number(double min, double max) const {
  const double v = finite();
  if (v < min || v > max) {
    fail("must be between " + numberText(min) + " and " + numberText(max) + ", found " + numberText(v));
  }
  return static_cast<float>(v);
}

float Value::positive(double max) const {
  const double v = finite();
  if (v <= 0 || v > max) {
    fail("must be above 0 and at most " + numberText(max) + ", found " + numberText(v));
  }
  return static_cast<float>(v);
}

// The cast to 32 bits relies on the caller passing limits that fit, and max must not be negative
// because it is compared as unsigned below.
std::int32_t Value::integer(std::int64_t min, std::int64_t max) const {
  const auto range = [&](const std::string& found) {
    fail("must be between " + std::to_string(min) + " and " + std::to_string(max) + ", found " + found);
  };
  // The parser stores non-negative whole numbers as unsigned and negative ones as signed, hence
  // the two branches.
  if (json_->is_number_unsigned()) {
    const auto v = json_->get<std::uint64_t>();
    // This test must come first: once v is known to be at most max, the signed cast in the next
    // test cannot wrap.
    if (v > static_cast<std::uint64_t>(max)) range(std::to_string(v));
    if (static_cast<std::int64_t>(v) < min) range(std::to_string(v));
    return static_cast<std::int32_t>(v);
  }
  if (json_->is_number_integer()) {
    const auto v = json_->get<std::int64_t>();
    if (v < min || v > max) range(std::to_string(v));
    return static_cast<std::int32_t>(v);
  }
  // A number written with a decimal point is refused even when whole, so 12.0 fails with "found
  // 12".
  if (json_->is_number()) fail("expected a whole number, found " + numberText(json_->get<double>()));
  fail("expected a whole number, found " + kindOf(*json_));
}

// The same limit applies to height as to X and Z. A bad component is named by its index, so a
// fault in Y ends in "[1]".
glm::vec3 Value::vec3(double limit) const {
  const auto xyz = exactly(3, "numbers");
  return {xyz[0].number(-limit, limit), xyz[1].number(-limit, limit), xyz[2].number(-limit, limit)};
}

// Each size must be above zero, so a flat box is refused.
glm::vec3 Value::size3(double max) const {
  const auto xyz = exactly(3, "numbers");
  return {xyz[0].positive(max), xyz[1].positive(max), xyz[2].positive(max)};
}

// The pair is X and Z on the ground, so the second number ends up in the result's y.
glm::vec2 Value::vec2(double limit) const {
  const auto xz = exactly(2, "numbers");
  return {xz[0].number(-limit, limit), xz[1].number(-limit, limit)};
}

}  // namespace content::detail
