// Building the shipped city into a scene (how long "GamePlay" spends on its world at load), what
// it hands the renderer (draws and triangles, the whole world under ~3,000 renderers), and what a
// frame costs the engine with the whole static world in the scene.
#include <benchmark/benchmark.h>

#include "art/models.h"
#include "data/content_set.h"
#include "passengers/walk_limits.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_services.h"
#include "scenes/world_builder.h"

namespace {

const content::Content& shipped() {
  static const content::Content c = [] {
    auto loaded = content::loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    if (!loaded.ok()) {
      std::fprintf(stderr, "%s\n", loaded.error().c_str());
      std::abort();
    }
    return std::move(loaded).value();
  }();
  return c;
}

// The world plus what the gameplay scene adds on it: the store's buses, the traffic of every
// loop and a stop's worth of passengers at each first stop, and the driver.
void buildGamePlayWorld(eng::Scene& scene, bool movers) {
  const content::Content& c = shipped();
  content::buildWorld(scene, c.world);
  if (!movers) return;
  for (std::size_t i = 0; i < c.store.buses.size(); ++i) content::buildBus(scene, c.store.buses[i], static_cast<int>(i));
  int variant = 0;
  for (const content::TrafficLoop& loop : c.world.traffic) {
    for (const content::TrafficVehicle& v : loop.vehicles) content::buildTrafficVehicle(scene, content::trafficKind(v.kind), variant++);
  }
  for (std::size_t city = 0; city < c.world.cities.size(); ++city) {
    for (int p = 0; p < 6; ++p) content::buildFigure(scene, content::passengerStyle(p), "Passenger");
  }
  content::buildFigure(scene, content::driverStyle(), "Driver");
}

struct Counts {
  std::size_t renderers = 0, triangles = 0, objects = 0;
};
Counts count(eng::Scene& scene) {
  Counts n;
  for (const eng::MeshRenderer* r : scene.findObjectsOfType<eng::MeshRenderer>(true)) {
    ++n.renderers;
    n.triangles += r->mesh()->triangleCount();
  }
  n.objects = scene.liveObjectCount();
  return n;
}

void report(benchmark::State& state, const Counts& n) {
  state.counters["renderers"] = static_cast<double>(n.renderers);
  state.counters["triangles"] = static_cast<double>(n.triangles);
  state.counters["objects"] = static_cast<double>(n.objects);
}

// The first build in an engine makes the shared meshes and textures; later loads of the scene
// reuse them, so both are measured.
void BM_BuildWorldFresh(benchmark::State& state) {
  shipped();
  const bool movers = state.range(0) != 0;
  Counts n;
  for (auto _ : state) {
    eng::Engine engine;
    eng::installRenderServices(engine);
    engine.emplaceService<eng::PhysicsWorld>(engine);
    engine.registerScene("GamePlay", [&](eng::Scene& s) { buildGamePlayWorld(s, movers); });
    engine.loadScene("GamePlay");
    state.PauseTiming();
    n = count(engine.scene());
    state.ResumeTiming();
  }
  report(state, n);
}
BENCHMARK(BM_BuildWorldFresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReloadWorld(benchmark::State& state) {
  eng::Engine engine;
  eng::installRenderServices(engine);
  engine.emplaceService<eng::PhysicsWorld>(engine);
  engine.registerScene("GamePlay", [](eng::Scene& s) { buildGamePlayWorld(s, true); });
  engine.loadScene("GamePlay");
  for (auto _ : state) engine.loadScene("GamePlay");
  report(state, count(engine.scene()));
}
BENCHMARK(BM_ReloadWorld)->Unit(benchmark::kMillisecond);

// One 60 Hz frame of the engine with the whole static world loaded (no drawing): the price of
// thousands of static objects and colliders sitting in the scene.
void BM_FrameWithWorld(benchmark::State& state) {
  eng::Engine engine;
  eng::installRenderServices(engine);
  engine.emplaceService<eng::PhysicsWorld>(engine);
  engine.registerScene("GamePlay", [](eng::Scene& s) { buildGamePlayWorld(s, true); });
  engine.loadScene("GamePlay");
  engine.run(10);
  for (auto _ : state) engine.tick(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
