// The real scenes, headless: what building each costs (the wait behind the loading panel) and
// what one frame of the gameplay scene costs with the whole city, its traffic and the bus
// driving, against the 16.7 ms frame budget (drawing not included). The frame is also measured
// on a data folder whose world carries a given number of traffic vehicles (0 to 500), for the
// cost of each vehicle added.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "passengers/walk_limits.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/ui/ui_screen.h"
#include "platform/vehicle/player_tag.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/scenes.h"
#include "state/ad_service.h"
#include "trip/load_menu.h"

namespace {

std::shared_ptr<const content::Content> load(const std::filesystem::path& dir) {
  auto loaded = content::loadContent(dir, game::boardingWalkLimits());
  if (!loaded) throw std::runtime_error(loaded.error());
  return std::make_shared<const content::Content>(std::move(loaded).value());
}

std::shared_ptr<const content::Content> shipped() {
  static const auto data = load(CITYBUS_SOURCE_DIR "/assets");
  return data;
}

// A copy of the shipped data folder whose traffic loops carry `vehicles` vehicles in all, shared
// out by loop length and evenly spaced round each loop.
std::filesystem::path dataWithTraffic(int vehicles) {
  namespace fs = std::filesystem;
  const fs::path source = CITYBUS_SOURCE_DIR "/assets";
  const fs::path dir = fs::temp_directory_path() / ("citybus-traffic-" + std::to_string(vehicles));
  fs::create_directories(dir);
  for (const char* file : {"catalogue.json", "store.json"}) {
    fs::copy_file(source / file, dir / file, fs::copy_options::overwrite_existing);
  }
  std::ifstream in(source / "world.json");
  nlohmann::json world = nlohmann::json::parse(in, nullptr, true, true);
  std::map<std::string, std::pair<double, double>> at;
  for (const auto& n : world["nodes"]) at[n["id"]] = {n["position"][0], n["position"][2]};
  auto& loops = world["traffic"];
  std::vector<double> lengths;
  double total = 0;
  for (const auto& loop : loops) {
    double length = 0;
    const auto& nodes = loop["nodes"];
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      const auto a = at[nodes[k]], b = at[nodes[(k + 1) % nodes.size()]];
      length += std::hypot(a.first - b.first, a.second - b.second);
    }
    lengths.push_back(length);
    total += length;
  }
  const char* kinds[] = {"car", "car", "taxi", "van", "car", "truck"};
  int placed = 0;
  nlohmann::json kept = nlohmann::json::array();
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const int count = l + 1 == loops.size() ? vehicles - placed
                                             : static_cast<int>(std::lround(vehicles * lengths[l] / total));
    placed += count;
    if (count <= 0) continue;
    nlohmann::json list = nlohmann::json::array();
    for (int v = 0; v < count; ++v) {
      list.push_back({{"kind", kinds[v % 6]}, {"offset", lengths[l] * v / count}, {"speed", 8.0 + l % 5}});
    }
    loops[l]["vehicles"] = list;
    kept.push_back(loops[l]);
  }
  world["traffic"] = kept;
  std::ofstream(dir / "world.json") << world.dump();
  return dir;
}

void setUp(eng::Engine& engine, std::shared_ptr<const content::Content> data = shipped()) {
  game::AdService::resetInstance();
  engine.emplaceService<eng::Application>(engine.log());
  engine.emplaceService<eng::Settings>();
  content::installServices(engine);
  engine.store().write("CurrentLevel", 1);
  content::registerScenes(engine, std::move(data));
}

void BM_BuildScene(benchmark::State& state, const char* name) {
  eng::Engine engine;
  setUp(engine);
  for (auto _ : state) engine.loadScene(name);
  game::AdService::resetInstance();
}
BENCHMARK_CAPTURE(BM_BuildScene, MainMenu, game::kMainMenuScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_BuildScene, GamePlay, game::kGamePlayScene)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void driveFrames(benchmark::State& state, eng::Engine& engine) {
  engine.loadScene(game::kGamePlayScene);
  engine.runFor(12.0);  // past the driver's walk: the bus is the player's
  eng::SceneObject* bus = engine.scene().findWithTag(eng::kPlayerTag);
  auto* vehicle = bus ? bus->getComponent<eng::VehicleController>() : nullptr;
  for (auto _ : state) {
    if (vehicle) vehicle->controls().throttle = 0.6f;
    engine.tick(1.0 / 60);
  }
  state.counters["vehicles"] = static_cast<double>(engine.scene().findAllWithTag("Traffic").size());
  game::AdService::resetInstance();
}

void BM_GamePlayFrame(benchmark::State& state) {
  eng::Engine engine;
  setUp(engine);
  driveFrames(state, engine);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Argument: traffic vehicles in the generated world.
void BM_GamePlayFrameTraffic(benchmark::State& state) {
  eng::Engine engine;
  setUp(engine, load(dataWithTraffic(static_cast<int>(state.range(0)))));
  driveFrames(state, engine);
}
BENCHMARK(BM_GamePlayFrameTraffic)->Arg(0)->Arg(30)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
