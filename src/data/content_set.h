#pragma once
// All of the game's data at once, with the checks the files owe each other: the catalogue's
// stops and paths exist in the world and lie where its routes say, the driver can walk to
// every bus's door, the waiting passengers can reach every bus's boarding walk.
#include <filesystem>
#include <optional>
#include <string>

#include "data/catalogue.h"
#include "data/load_result.h"
#include "data/store.h"
#include "data/world.h"

namespace content {

inline constexpr const char* kCatalogueFile = "catalogue.json";
inline constexpr const char* kStoreFile = "store.json";
inline constexpr const char* kWorldFile = "world.json";
/// Farthest a figure walks straight ahead to the bus (the driver, a waiting passenger).
inline constexpr float kMaxWalk = 15.f;

struct Content {
  Catalogue catalogue;
  Store store;
  World world;
};

/// How the three files are named in messages.
struct ContentSources {
  std::string catalogue = kCatalogueFile;
  std::string store = kStoreFile;
  std::string world = kWorldFile;
};

/// Checks what the files promise each other. The message names the file holding the entry at
/// fault: "catalogue.json: cities[0].cityPath[1].pessengerDropPoint: ...".
std::optional<std::string> crossCheck(const Catalogue& catalogue, const Store& store, const World& world,
                                      const ContentSources& sources = {});

/// Loads and checks catalogue.json, store.json and world.json from `assetsDir`; the bus layouts
/// against the passengers' `walk`.
LoadResult<Content> loadContent(const std::filesystem::path& assetsDir, const WalkLimits& walk);

}  // namespace content
