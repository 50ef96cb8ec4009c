// Engine overhead per frame: 1,000 objects with three small components each.
#include <benchmark/benchmark.h>
#include "machine_floor.h"

#include "platform/scene/engine.h"

namespace {

// Ticks a scene of near-empty components at 60 frames a second, so the time measured goes mainly
// to the engine's walk over them and its calls to their hooks.
class Spinner : public eng::ComponentOf<Spinner> {
 public:
  float angle = 0.f;
  void update() override { angle += time().deltaTime(); }
};
class Counter : public eng::ComponentOf<Counter> {
 public:
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};
// Overrides neither hook, so it adds only what an attached component costs by itself.
class Idle : public eng::ComponentOf<Idle> {};

void BM_EngineFrame1000Objects(benchmark::State& state) {
  eng::Engine engine;
  engine.registerScene("bench", [](eng::Scene& s) {
    for (int i = 0; i < 1000; ++i) {
      auto& o = s.createObject("o");
      o.addComponent<Spinner>();
      o.addComponent<Counter>();
      o.addComponent<Idle>();
    }
  });
  engine.loadScene("bench");
  // Keeps any work done only in the first frame after a load out of the timing.
  engine.tick(1.0 / 60);
  // Six frames last 0.1 s, the span of five 0.02 s fixed steps, so frames differ in work and the
  // figure is their mean.
  for (auto _ : state) engine.tick(1.0 / 60);
  // Called after the loop, so the floor's own work is not timed.
  bench::reportAgainstFloor(state);
}
BENCHMARK(BM_EngineFrame1000Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
