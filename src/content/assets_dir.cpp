/*
 * Finds the data folder by trying a short list of candidates and taking the first that holds the
 * catalogue file.
 */
#include "content/assets_dir.h"

#include <system_error>

#include "content/content_set.h"

namespace content {

std::vector<std::filesystem::path> assetsDirCandidates(const std::filesystem::path& executable) {
  const std::filesystem::path dir = executable.parent_path();
  std::vector<std::filesystem::path> out{dir / ".." / "share" / "citybus" / "assets", dir / ".." / ".." / "assets"};
#ifdef CITYBUS_SOURCE_ASSETS
  out.emplace_back(CITYBUS_SOURCE_ASSETS);
#endif
  return out;
}

std::optional<std::filesystem::path> findAssetsDir(const std::filesystem::path& executable) {
  for (const auto& candidate : assetsDirCandidates(executable)) {
    // With an error code, a candidate that cannot be examined counts as a miss instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate / kCatalogueFile, ec)) {
      const auto clean = std::filesystem::weakly_canonical(candidate, ec);
      return ec ? candidate : clean;
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> findAssetsDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The search uses only the parent folder, so the name added here just makes it start from the
  // working directory.
  return findAssetsDir(ec ? std::filesystem::current_path(ec) / "citybus" : exe);
}

}  // namespace content
