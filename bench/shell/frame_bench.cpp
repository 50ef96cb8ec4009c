// The whole frame through the real window pipeline on Mesa's software renderer (offscreen
// driver): simulation, 2,000 lit boxes, and a HUD of panels, labels and buttons.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scenes.h"
#include "shell/desktop_app.h"

namespace {

// Runs as the builder of the "Bench" scene when loadScene is called, so the engine must already
// hold the RenderAssets service.
void buildBoxesAndHud(eng::Scene& scene) {
  auto& assets = scene.engine().service<eng::RenderAssets>();
  auto& camera = scene.createObject("Camera");
  camera.transform().setPosition({0, 40, -90});
  camera.transform().lookAt({0, 0, 40});
  camera.addComponent<eng::Camera>();
  auto box = assets.mesh(eng::builtin::kBox);
  std::vector<eng::MaterialPtr> materials;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<eng::Material>("m" + std::to_string(i));
    // The modulo keeps the facade index in range, and names repeat if there are fewer than eight
    // facades.
    m->setMainTexture(assets.texture(eng::builtin::facadeName(i % eng::builtin::kFacadeCount)));
    materials.push_back(m);
  }
  for (int i = 0; i < 2000; ++i) {
    auto& o = scene.createObject("box");
    // Fills a grid of 50 columns by 40 rows at 4-unit spacing: box 1999 is column 49, row 39, so
    // it lands at x = 96, z = 156.
    o.transform().setPosition({static_cast<float>(i % 50) * 4.f - 100.f, 0.f, static_cast<float>(i / 50) * 4.f});
    // Heights cycle through 1 to 7.
    o.transform().setLocalScale({2.f, 1.f + static_cast<float>(i % 7), 2.f});
    // All boxes share one mesh and eight materials, so each material covers 250 boxes.
    o.addComponent<eng::MeshRenderer>(box, materials[static_cast<std::size_t>(i) % materials.size()]);
  }
  auto& hud = eng::ui::canvas(scene, "HUD");
  eng::ui::panel(hud, "TopBar", eng::RectLayout::box({0.5f, 1.f}, {0, -40}, {1280, 80}));
  for (int i = 0; i < 6; ++i) {
    // Horizontal anchors run from 0.1 to 0.85 in steps of 0.15, and each button below reuses its
    // label's anchor.
    eng::ui::text(hud, "Label" + std::to_string(i), eng::RectLayout::box({0.1f + 0.15f * i, 1.f}, {0, -40}, {180, 60}),
                  "Label " + std::to_string(i), 28.f);
    eng::ui::button(hud, "Button" + std::to_string(i), eng::RectLayout::box({0.1f + 0.15f * i, 0.f}, {0, 80}, {160, 90}),
                    "Go");
  }
  auto& bar = eng::ui::image(hud, "Comfort", eng::RectLayout::box({0.9f, 0.5f}, {0, 0}, {40, 300}));
  bar.setType(eng::ImageType::Filled);
  bar.setFillMethod(eng::FillMethod::Vertical);
  bar.setFillAmount(0.7f);
}

void BM_DesktopFrame2000BoxesAndHud(benchmark::State& state) {
  // Set before the window opens, because SDL reads its driver choice when it initialises; the
  // final 1 replaces any value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::Engine engine;
  content::installServices(engine);
  engine.registerScene("Bench", buildBoxesAndHud);
  engine.loadScene("Bench");
  shell::DesktopOptions options;
  options.uncapped = true;
  shell::DesktopSession session(engine, options);
  if (!session.open()) {
    state.SkipWithError("no window");
    return;
  }
  for (int i = 0; i < 10; ++i) session.frame();  // uploads and caches settle
  for (auto _ : state) session.frame();
}
// The library calls the function afresh for each repetition, so the scene, window and ten warm-up
// frames are repeated outside the timed loop.
BENCHMARK(BM_DesktopFrame2000BoxesAndHud)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
