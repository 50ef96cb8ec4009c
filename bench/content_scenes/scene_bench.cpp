// The real scenes, headless: what building each costs (the wait behind the loading panel) and
// what one frame of the gameplay scene costs with the whole city, its 30 traffic vehicles and
// the bus driving, against the 16.7 ms frame budget (drawing not included).
#include <benchmark/benchmark.h>

#include "content/scenes.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/ui/ui_screen.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/ad_service.h"
#include "trip/load_menu.h"

namespace {

std::shared_ptr<const content::Content> shipped() {
  static const auto data = [] {
    auto loaded = content::loadContent(CITYBUS_SOURCE_DIR "/assets");
    if (!loaded) throw std::runtime_error(loaded.error());
    return std::make_shared<const content::Content>(std::move(loaded).value());
  }();
  return data;
}

void setUp(eng::Engine& engine) {
  game::AdService::resetInstance();
  engine.emplaceService<eng::Application>(engine.log());
  engine.emplaceService<eng::Settings>();
  content::installServices(engine);
  engine.store().write("CurrentLevel", 1);
  content::registerScenes(engine, shipped());
}

void BM_BuildScene(benchmark::State& state, const char* name) {
  eng::Engine engine;
  setUp(engine);
  for (auto _ : state) engine.loadScene(name);
  game::AdService::resetInstance();
}
BENCHMARK_CAPTURE(BM_BuildScene, MainMenu, game::kMainMenuScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_BuildScene, GamePlay, game::kGamePlayScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GamePlayFrame(benchmark::State& state) {
  eng::Engine engine;
  setUp(engine);
  engine.loadScene(game::kGamePlayScene);
  engine.runFor(12.0);  // past the driver's walk: the bus is the player's
  eng::SceneObject* bus = engine.scene().findWithTag(eng::kPlayerTag);
  auto* vehicle = bus ? bus->getComponent<eng::VehicleController>() : nullptr;
  for (auto _ : state) {
    if (vehicle) vehicle->controls().throttle = 0.6f;
    engine.tick(1.0 / 60);
  }
  game::AdService::resetInstance();
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A window resized (or a phone turned) while driving: every UI object of the gameplay scene, HUD
// and hidden panels alike, laid out again. It happens inside one frame, so it counts against it.
void BM_GamePlayRelayout(benchmark::State& state) {
  eng::Engine engine;
  setUp(engine);
  engine.loadScene(game::kGamePlayScene);
  engine.runFor(12.0);
  auto& layout = engine.service<eng::UiScreen>();
  bool wide = false;
  for (auto _ : state) {
    layout.apply(wide ? eng::Screen{2400, 1080} : eng::Screen{1024, 768});
    wide = !wide;
  }
  game::AdService::resetInstance();
}
BENCHMARK(BM_GamePlayRelayout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
