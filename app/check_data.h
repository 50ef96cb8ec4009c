#pragma once
// `citybus --check-data DIR`: a data folder checked as the game would load and play it, for
// people who make their own cities.
#include <filesystem>
#include <ostream>

namespace app {

/// Prints each problem of the folder on a line of its own to `out`, naming the file and the entry;
/// when the files load, plays each city and each bus for a few frames headless and names any that
/// stops the game. Ends with a line saying how it went. 0 when the game can use the folder, else 1.
int checkDataFolder(const std::filesystem::path& dir, std::ostream& out);

}  // namespace app
