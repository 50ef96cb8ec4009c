#pragma once
// Test data: the real asset files as JSON, and a small world that passes every check.
#include <nlohmann/json.hpp>
#include <string>

namespace content::test {

/// Reads assets/<name> from the source tree.
std::string assetText(const std::string& name);
nlohmann::json assetJson(const std::string& name);

/// A 3 x 3 street grid, 300 m apart, with the five districts as a pinwheel round the centre
/// node "c". Node ids by compass: sw s se / w c e / nw n ne (north is +Z). Each city's first
/// stop sits on its outer street, one "Finish" stop ("london_end") on s -> c, two "Mid" stops,
/// one traffic loop round c e ne n.
nlohmann::json smallWorld();

}  // namespace content::test
