// Costs of the real game while the autopilot plays it, headless:
// - one frame of "GamePlay" in the middle of a trip, the whole city and its traffic running
//   (the autopilot's own thinking is left out of the timing), against the 16.7 ms budget;
// - "GamePlay" from the request to load it until its first frame has run;
// - whole trips played headless as the demo plays them, in game seconds per wall second;
// - the peak resident memory of the game binary playing ten trips headless.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "autopilot/runner.h"
#include "real_game.h"
#include "trip/load_menu.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

void BM_TripFrame(benchmark::State& state) {
  autopilot_test::RealGame game;
  autopilot::AutopilotOptions options;
  options.trips = 1000;  // never finished while the benchmark runs
  options.seed = 11;
  options.unlockRoutes = true;
  autopilot::Autopilot player(game.map(), options);
  // Into the trip: through the menu, the driver's walk and the boarding, on the road.
  for (int i = 0; i < 60 * 120 && player.doing() != "driving to a mid stop"; ++i) {
    player.step(game.engine, static_cast<float>(kFrame));
    game.engine.tick(kFrame);
  }
  if (player.doing() != "driving to a mid stop") {
    state.SkipWithError(("the trip did not get going: " + player.doing()).c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    player.step(game.engine, static_cast<float>(kFrame));
    state.ResumeTiming();
    game.engine.tick(kFrame);
  }
  state.counters["objects"] = static_cast<double>(game.engine.scene().objects().size());
}
BENCHMARK(BM_TripFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->Repetitions(5)->ReportAggregatesOnly(true);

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
// The game binary as a player starts it, with a fresh save: its peak resident memory as the
// kernel counted it for the child.
void BM_TenTripRunPeakMemory(benchmark::State& state) {
  const auto scratch = std::filesystem::temp_directory_path() / "citybus-autopilot-bench";
  std::filesystem::create_directories(scratch);
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  setenv("XDG_STATE_HOME", scratch.c_str(), 1);
  const std::filesystem::path save = scratch / "save.db";
  std::string exe = CITYBUS_EXE, headless = "--headless", autoplay = "--autoplay", ten = "10", seed = "--seed",
              seedValue = "7", unlock = "--unlock-routes", quiet = "--quiet", saveFlag = "--save-file",
              saveArg = save.string();
  char* argv[] = {exe.data(),  headless.data(), autoplay.data(), ten.data(),      seed.data(),    seedValue.data(),
                  unlock.data(), quiet.data(),  saveFlag.data(), saveArg.data(), nullptr};
  double peakMiB = 0.0;
  for (auto _ : state) {
    std::filesystem::remove(save);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the game");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the ten trips did not all complete");
      return;
    }
    peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  state.counters["peak_MiB"] = peakMiB;
  state.counters["target_MiB"] = 150.0;
}
BENCHMARK(BM_TenTripRunPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);
#endif

}  // namespace

BENCHMARK_MAIN();
