#pragma once
// Finding the data folder from wherever the game runs: installed, from a build folder, or
// from the source tree.
#include <filesystem>
#include <optional>
#include <vector>

namespace content {

/// Where to look, in order: <exe dir>/../share/citybus/assets (installed),
/// <exe dir>/../../assets (a build folder inside the source tree), then the source tree's
/// assets/ folder this library was built from.
std::vector<std::filesystem::path> assetsDirCandidates(const std::filesystem::path& executable);

/// The first candidate holding catalogue.json, or nullopt.
std::optional<std::filesystem::path> findAssetsDir(const std::filesystem::path& executable);
/// Same, for the running executable.
std::optional<std::filesystem::path> findAssetsDir();

}  // namespace content
