// Cost of what the shell asks of the UI every frame (the draw list) and on every tap (the
// hit test), in a scene the size of a city: thousands of world objects beside a full HUD.
#include <benchmark/benchmark.h>

#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/ui_system.h"

namespace {

struct City {
  eng::Engine engine;
  City(int worldObjects, int rows) {
    eng::installUiServices(engine);
    engine.registerScene("City", [=](eng::Scene& s) {
      auto mesh = eng::meshes::box();
      auto material = std::make_shared<eng::Material>("m");
      for (int i = 0; i < worldObjects; ++i) {
        eng::SceneObject& o = s.createObject("Building");
        o.addComponent<eng::MeshRenderer>(mesh, material);
        if (i % 4 == 0) s.createObject("Window", &o).addComponent<eng::MeshRenderer>(mesh, material);
      }
      eng::SceneObject& hud = eng::ui::canvas(s, "Hud");
      for (int p = 0; p < 6; ++p) {
        eng::Panel& panel = eng::ui::panel(hud, "Panel" + std::to_string(p));
        for (int r = 0; r < rows; ++r) {
          eng::SceneObject& row = eng::ui::group(panel.object(), "Row", eng::RectLayout::fromRect({100, 40.f * r, 1000, 36}));
          eng::ui::text(row, "From", eng::RectLayout::fromRect({0, 0, 300, 36}), "Madrid");
          eng::ui::text(row, "To", eng::RectLayout::fromRect({300, 0, 300, 36}), "London");
          eng::ui::button(row, "Select", eng::RectLayout::fromRect({700, 0, 200, 36}), "Select");
        }
        if (p > 0) panel.object().setActive(false);  // one panel up at a time, as in play
      }
    });
    engine.loadScene("City");
  }
};

void BM_DrawList(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)), 10);
  auto& ui = city.engine.service<eng::UiSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui.drawList());
  state.counters["items"] = static_cast<double>(ui.drawList().size());
}
BENCHMARK(BM_DrawList)->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_Tap(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)), 10);
  auto& ui = city.engine.service<eng::UiSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui.buttonAt({900, 58}));
}
BENCHMARK(BM_Tap)->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
