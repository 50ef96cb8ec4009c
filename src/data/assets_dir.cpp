/*
 * Builds an ordered list of candidate folders and takes the first whose three data files pass the
 * check. Problems met on the way gather in one string, which becomes the fallback note on success
 * or the error when no candidate is left. The one-argument form fills a request from the running
 * process and passes it to the other, which does the choosing.
 */
#include "data/assets_dir.h"

#include <cstdlib>
#include <system_error>

#include "data/content_set.h"
#include "data/data_places.h"
#include "platform/files/bounded_file.h"

namespace content {

namespace fs = std::filesystem;

namespace {

/// Empty when the folder holds the three data files, else the first one's problem.
std::string problemWith(const fs::path& dir) {
  for (const char* file : {kCatalogueFile, kStoreFile, kWorldFile}) {
    if (auto problem = eng::notARegularFile(dir / file); !problem.empty()) return std::string(file) + " " + problem;
  }
  return {};
}

// Compares the files themselves, so a link or another spelling of the path still matches. With the
// error code, a path that does not exist gives false instead of an exception.
bool samePlace(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

const DataPlaces& configuredDataPlaces() {
  static const DataPlaces places = [] {
    DataPlaces p;
    p.builtFrom = data_places::kBuiltFrom;
    for (const auto& [exe, data] : data_places::kInstalled) p.installed.push_back({exe, data});
    return p;
  }();
  return places;
}

DataDirFound findDataDir(const DataDirRequest& request, const DataPlaces& places) {
  std::vector<std::pair<fs::path, std::string>> tried;  // folder, how it was chosen
  if (!request.option.empty()) {
    tried.emplace_back(request.option, "--data");
  } else if (!request.environment.empty()) {
    tried.emplace_back(request.environment, kDataDirVariable);
  } else {
    for (const auto& place : places.installed) {
      // A match fills the list, so an installed copy with broken data ends in an error and does
      // not fall back to the source tree.
      if (samePlace(request.executable, place.executable)) tried.emplace_back(place.data, "installed");
    }
    if (tried.empty()) {
      tried.emplace_back(places.builtFrom, "built from");
      for (const auto& place : places.installed) tried.emplace_back(place.data, "installed");
    }
  }
  DataDirFound found;
  std::string problems;
  for (const auto& [dir, how] : tried) {
    const std::string problem = problemWith(dir);
    if (problem.empty()) {
      std::error_code ec;
      const fs::path clean = fs::weakly_canonical(dir, ec);
      // If the path cannot be tidied, the folder is still used as it was given.
      found.dir = ec ? dir : clean;
      if (!problems.empty()) found.fallback = problems + "; using " + found.dir->string() + " instead";
      return found;
    }
    if (!problems.empty()) problems += "; ";
    problems += dir.string() + " (" + how + "): " + problem;
  }
  found.error = "the game's data was not found: " + problems;
  return found;
}

DataDirFound findDataDir(const std::string& option) {
  DataDirRequest request;
  request.option = option;
  if (const char* env = std::getenv(kDataDirVariable)) request.environment = env;
  std::error_code ec;
  // On failure the path stays empty, matches no installed place, and the search goes on as for an
  // uninstalled build.
  request.executable = fs::read_symlink("/proc/self/exe", ec);
  return findDataDir(request);
}

}  // namespace content
