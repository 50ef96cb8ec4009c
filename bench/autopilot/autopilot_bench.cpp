// Costs of the real game while the autopilot plays it, headless:
// - one frame of "GamePlay" in the middle of a trip, the whole city and its traffic running
//   (the autopilot's own thinking is left out of the timing), against the 16.7 ms budget;
// - "GamePlay" from the request to load it until its first frame has run;
// - whole trips played headless as the demo plays them, in game seconds per wall second;
// - the peak resident memory of the game binary playing ten trips headless.
#include <benchmark/benchmark.h>
#include "machine_floor.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot/runner.h"
#include "real_game.h"
#include "trip/load_menu.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

// The real game with the autopilot at the wheel, driven into the middle of a trip.
struct MidTrip {
  autopilot_test::RealGame game;
  autopilot::Autopilot player{game.map(), autopilot_test::endlessPlay(11)};
};

// Null, with the benchmark marked as failed, when the trip did not get going.
std::unique_ptr<MidTrip> midTrip(benchmark::State& state) {
  auto run = std::make_unique<MidTrip>();
  if (run->game.driveIntoTrip(run->player)) return run;
  state.SkipWithError(("the trip did not get going: " + run->player.doing()).c_str());
  return nullptr;
}

void BM_TripFrame(benchmark::State& state) {
  const auto run = midTrip(state);
  if (!run) return;
  for (auto _ : state) {
    state.PauseTiming();
    run->player.step(run->game.engine, static_cast<float>(kFrame));
    state.ResumeTiming();
    run->game.engine.tick(kFrame);
  }
  state.counters["objects"] = static_cast<double>(run->game.engine.scene().objects().size());
  bench::reportAgainstFloor(state);
}
BENCHMARK(BM_TripFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

// The autopilot's own thinking in the same mid-trip frames: reading the screen, the stops and
// the traffic, and choosing the pedals (the engine's frame is left out of the timing).
void BM_AutopilotStep(benchmark::State& state) {
  const auto run = midTrip(state);
  if (!run) return;
  for (auto _ : state) {
    const auto start = Clock::now();
    run->player.step(run->game.engine, static_cast<float>(kFrame));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    run->game.engine.tick(kFrame);
  }
}
BENCHMARK(BM_AutopilotStep)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

// The headless demo's loop (runAutopilot, frames of 1/30 s) from the title card through a whole
// trip, the autopilot's thinking included: how many times faster than real time it plays.
void BM_HeadlessTrip(benchmark::State& state) {
  double gameSeconds = 0.0, wallSeconds = 0.0;
  for (auto _ : state) {
    autopilot_test::RealGame game;
    autopilot::RunOptions options;
    options.autopilot.trips = 1;
    options.autopilot.seed = static_cast<std::uint32_t>(state.range(0));
    const auto start = Clock::now();
    const autopilot::RunResult result = autopilot::runAutopilot(game.engine, game.map(), options);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(wall);
    if (!result.allCompleted(1)) {
      state.SkipWithError(("the trip did not complete: " + result.stopped).c_str());
      return;
    }
    gameSeconds += result.gameSeconds;
    wallSeconds += wall;
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = gameSeconds / wallSeconds;
  state.counters["target_x"] = 100.0;
}
BENCHMARK(BM_HeadlessTrip)->Arg(3)->Arg(8)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// Argument 0: the first load of the run (the game makes its music then); 1: a later one, after
// going home to the menu.
void BM_LoadGamePlay(benchmark::State& state) {
  for (auto _ : state) {
    autopilot_test::RealGame game({{"CurrentLevel", 1}});
    for (int earlier = 0; earlier < state.range(0); ++earlier) {
      game.engine.loadScene(game::kGamePlayScene);
      game.engine.tick(kFrame);
    }
    game.engine.loadScene(game::kMainMenuScene);
    game.engine.tick(kFrame);
    const auto start = Clock::now();
    game.engine.loadSceneAsync(game::kGamePlayScene);
    // The scene is replaced at the end of the requesting frame; then its first frame runs.
    game.engine.tick(kFrame);
    game.engine.tick(kFrame);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (game.engine.scene().name() != game::kGamePlayScene) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
  }
}
BENCHMARK(BM_LoadGamePlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

#ifdef CITYBUS_EXE
// Runs the game binary with `args` and a fresh save in a scratch folder; the child's peak
// resident memory as the kernel counted it, or nullopt when it did not exit with 0.
std::optional<double> runGamePeakMiB(std::vector<std::string> args, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  setenv("XDG_STATE_HOME", scratch.c_str(), 1);
  const std::filesystem::path save = scratch / "save.db";
  std::filesystem::remove(save);
  args.insert(args.begin(), CITYBUS_EXE);
  for (const char* extra : {"--quiet", "--save-file"}) args.emplace_back(extra);
  args.push_back(save.string());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, CITYBUS_EXE, nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The peak heap in use that the game's own frame statistics (`--frame-stats`) wrote, MiB.
double peakHeapMiB(const std::filesystem::path& stats) {
  std::ifstream in(stats);
  return nlohmann::json::parse(in, nullptr, false).value("/memory/peak_heap_MiB"_json_pointer, 0.0);
}

// The game binary as a player starts it, with a fresh save: its peak resident memory as the
// kernel counted it for the child, and its heap (all the game's own without a window).
void BM_TenTripRunPeakMemory(benchmark::State& state) {
  const auto scratch = std::filesystem::temp_directory_path() / "citybus-autopilot-bench";
  const std::filesystem::path stats = scratch / "frame-stats.json";
  double peakMiB = 0.0, heapMiB = 0.0;
  for (auto _ : state) {
    const auto peak = runGamePeakMiB(
        {"--headless", "--autoplay", "10", "--seed", "7", "--unlock-routes", "--frame-stats", stats.string()}, scratch);
    if (!peak) {
      state.SkipWithError("the ten trips did not all complete");
      return;
    }
    peakMiB = *peak;
    heapMiB = peakHeapMiB(stats);
  }
  state.counters["peak_MiB"] = peakMiB;
  state.counters["target_MiB"] = 150.0;
  state.counters["heap_MiB"] = heapMiB;
  state.counters["heap_target_MiB"] = 80.0;
}
BENCHMARK(BM_TenTripRunPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

// One whole trip in the window (offscreen, Mesa's software renderer, 1280x720, drawing as fast
// as it can): the process's peak resident memory, and the peak of its heap in use as the game's
// own frame statistics sampled it (the driver's allocations from malloc included).
void BM_WindowedTripPeakMemory(benchmark::State& state) {
  const auto scratch = std::filesystem::temp_directory_path() / "citybus-windowed-trip-bench";
  const std::filesystem::path stats = scratch / "frame-stats.json";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  double peakMiB = 0.0, heapMiB = 0.0;
  for (auto _ : state) {
    const auto peak = runGamePeakMiB({"--autoplay", "1", "--seed", "11", "--unlock-routes", "--quit-after-autoplay",
                                      "--uncapped", "--size", "1280x720", "--frame-stats", stats.string()},
                                     scratch);
    if (!peak) {
      state.SkipWithError("the windowed trip did not complete");
      return;
    }
    peakMiB = *peak;
    heapMiB = peakHeapMiB(stats);
  }
  state.counters["peak_MiB"] = peakMiB;
  state.counters["heap_MiB"] = heapMiB;
  state.counters["target_MiB"] = 250.0;
  state.counters["heap_target_MiB"] = 80.0;
}
BENCHMARK(BM_WindowedTripPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();
