/*
 * Turns JSON text into a flat map from dotted key to text, and reads that map back as strings,
 * numbers or booleans. Loading a file passes its text on to loadText, which parses it, flattens it
 * into a map of its own and only then writes over the current values. Conversion waits until a
 * value is read, so one of the wrong kind gives the caller's fallback and not a load error.
 */
#include "platform/app/settings.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/bounded_file.h"
#include "platform/files/json_text.h"
#include "platform/log/log.h"

namespace eng {

namespace {
using Values = std::map<std::string, std::string, std::less<>>;

// Collects into `out`, breadth first with a queue of its own so no nesting reaches the call
// stack; a value that cannot be a setting is skipped and named in `problems`.
void flatten(const nlohmann::json& root, Values& out, std::vector<std::string>& problems) {
  std::vector<std::pair<const nlohmann::json*, std::string>> pending{{&root, std::string()}};
  while (!pending.empty()) {
    // Moved out before pop_back destroys the entry; the loop below may also grow `pending`, so a
    // reference into it would not last.
    auto [node, prefix] = std::move(pending.back());
    pending.pop_back();
    for (auto it = node->begin(); it != node->end(); ++it) {
      std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
      const nlohmann::json& value = it.value();
      if (value.is_object()) {
        // Opened only after the current object's plain entries are stored, so a nested spelling
        // wins: {"ads": {"x": 1}, "ads.x": 2} leaves ads.x as "1".
        pending.emplace_back(&value, std::move(key));
      } else if (value.is_string()) {
        out[key] = value.get<std::string>();
      } else if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        problems.push_back("'" + key + "' is a number too large to use; it is ignored");
      } else if (value.is_boolean() || value.is_number()) {
        // The JSON spelling is what the getters parse: true becomes "true" and 20 becomes "20".
        out[key] = value.dump();
      } else {
        problems.push_back("'" + key + "' is " + (value.is_null() ? "null" : "a list") +
                           ", not a string, number or boolean; it is ignored");
      }
    }
  }
}
}  // namespace

Settings::FileOutcome Settings::loadFile(const std::filesystem::path& path, Log& log) {
  auto read = readBoundedFile(path, kMaxSettingsBytes);
  if (!read.ok()) {
    log.warning("Settings file '" + path.string() + "' " + (read.missing ? "could not be read: " : "") + read.error +
                "; using the built-in settings");
    return read.missing ? FileOutcome::Missing : FileOutcome::NotAFile;
  }
  // Damaged covers both text that does not parse and a valid document whose root is not an object.
  return loadText(read.text, log, path.string()) ? FileOutcome::Applied : FileOutcome::Damaged;
}

bool Settings::loadText(std::string_view json, Log& log, std::string_view origin) {
  auto parsed = parseJsonText(json, kMaxJsonDepth);
  if (!parsed.ok() || !parsed.value.is_object()) {
    log.warning("Settings '" + std::string(origin) + "' " +
                (parsed.ok() ? std::string("is not a JSON object (the document is ") + parsed.value.type_name() + ")"
                             : "is not valid JSON (" + parsed.error + ")") +
                "; using the built-in settings");
    return false;
  }
  Values read;
  std::vector<std::string> problems;
  flatten(parsed.value, read, problems);
  for (const auto& p : problems) log.warning("Settings '" + std::string(origin) + "': " + p);
  // Keys the text does not name keep their current values, so a later load overrides an earlier
  // one key by key.
  for (auto& [key, value] : read) values_[key] = std::move(value);
  return true;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

double Settings::getNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string& text = it->second;
  double value = 0.0;
  // The whole text must be a number: for "12px" parsing stops at the p, `end` falls short of the
  // end and the fallback is returned. from_chars ignores the locale, so the decimal point is
  // always a dot.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return fallback;
  return value;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Matches exact text, so "True" or a JSON 1.0, kept as "1.0", gives the fallback.
  if (it->second == "true" || it->second == "1") return true;
  if (it->second == "false" || it->second == "0") return false;
  return fallback;
}

}  // namespace eng
