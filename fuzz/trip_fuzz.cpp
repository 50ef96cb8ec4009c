// The data files past parsing: whatever the loaders accept is built into a trip's scene and
// played for a few frames headless, so data that passes every check but stops a trip is found.
// The first byte says which file the rest stands for ('c' catalogue.json, 's' store.json,
// 'w' world.json); the other two are the shipped ones. A world that does not fit the shipped
// catalogue is still built into a city with physics and stepped.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "data/content_set.h"
#include "passengers/walk_limits.h"
#include "scenes/trial_run.h"

namespace {

std::string shipped(const char* name) {
  std::ifstream in(std::string(CITYBUS_SOURCE_DIR "/assets/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const content::Content& shippedContent() {
  static const content::Content data = [] {
    auto loaded = content::loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    if (!loaded) __builtin_trap();  // the shipped data must load
    return std::move(loaded).value();
  }();
  return data;
}

template <class Result>
bool accepted(const Result& r) {
  if (!r.ok() && r.error().empty()) __builtin_trap();  // a refusal always says why
  return r.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  content::Content game = shippedContent();
  switch (data[0]) {
    case 'c': {
      auto parsed = content::parseCatalogue(text, "catalogue.json");
      if (!accepted(parsed)) return 0;
      game.catalogue = std::move(parsed).value();
      break;
    }
    case 's': {
      auto parsed = content::parseStore(text, "store.json", game::boardingWalkLimits());
      if (!accepted(parsed)) return 0;
      game.store = std::move(parsed).value();
      break;
    }
    case 'w': {
      auto parsed = content::parseWorld(text, "world.json");
      if (!accepted(parsed)) return 0;
      game.world = std::move(parsed).value();
      content::stepWorld(game.world, 3);
      break;
    }
    default:
      return 0;
  }
  if (content::crossCheck(game.catalogue, game.store, game.world)) return 0;
  const int city = 1 + static_cast<int>(size % game.catalogue.cities.size());
  const int bus = static_cast<int>(size / 4 % game.store.buses.size());
  const std::string scene = content::playCity(std::make_shared<const content::Content>(std::move(game)), city, bus, 5);
  (void)scene;
  return 0;
}
