#pragma once
// Finding the game's data folder. Only places fixed when the game was configured are searched
// (where it installs, where it was built from) or the one folder the player names with
// --data DIR or CITYBUS_DATA_DIR; nothing is looked up relative to where the executable
// happens to lie, so a planted folder beside a copied binary is never read.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content {

/// The environment variable that names the data folder.
inline constexpr const char* kDataDirVariable = "CITYBUS_DATA_DIR";

/// Where a configured build installs its executable and its data.
struct InstalledPlace {
  std::filesystem::path executable;
  std::filesystem::path data;
};

/// The places fixed at configure time.
struct DataPlaces {
  std::filesystem::path builtFrom;  ///< the source tree's assets/ folder
  std::vector<InstalledPlace> installed;
};
/// This build's places.
const DataPlaces& configuredDataPlaces();

struct DataDirRequest {
  std::string option;                  ///< --data DIR; empty: not given
  std::string environment;             ///< CITYBUS_DATA_DIR; empty: not set
  std::filesystem::path executable;    ///< the running game, to tell an installed copy
};

struct DataDirFound {
  std::optional<std::filesystem::path> dir;
  /// Set when a later place was taken because an earlier one could not be used (for the log).
  std::string fallback;
  /// Set when no place holds the data: every place tried and what was wrong there.
  std::string error;
};

/// A named folder (option, then variable) is the only place tried. Otherwise an installed
/// executable reads its installed data only; any other build reads the tree it was built from,
/// falling back to an installed copy. A folder counts when catalogue.json, store.json and
/// world.json are regular files in it.
DataDirFound findDataDir(const DataDirRequest& request, const DataPlaces& places = configuredDataPlaces());

/// The same for the running process, reading CITYBUS_DATA_DIR and /proc/self/exe.
DataDirFound findDataDir(const std::string& option = {});

}  // namespace content
