// What the game's data costs: loading and checking all three files (once per scene build),
// and planning a drive across the map (the self-driving player replans with it).
#include <benchmark/benchmark.h>

#include "data/content_set.h"
#include "data/road_graph.h"
#include "passengers/walk_limits.h"

namespace {

void BM_LoadContent(benchmark::State& state) {
  for (auto _ : state) {
    auto content = content::loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    if (!content) state.SkipWithError(content.error().c_str());
    benchmark::DoNotOptimize(content);
  }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

void BM_FindPathAcrossTheMap(benchmark::State& state) {
  auto content = content::loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
  if (!content) {
    state.SkipWithError(content.error().c_str());
    return;
  }
  const content::World& world = content->world;
  const content::RoadGraph graph(world);
  // Vienna's bus start to the final stop of its longest route, the far side of the map.
  const content::Place from = world.cities[2].busStartSpwan;
  const content::Place to = world.stops[world.stopIndex(content->catalogue.cities[2].cityPath[3].pessengerDropPoint)].place;
  for (auto _ : state) benchmark::DoNotOptimize(graph.findPath(from, to));
}
BENCHMARK(BM_FindPathAcrossTheMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
