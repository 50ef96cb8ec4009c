// The real game drawn in the offscreen window (Mesa's software renderer) at 1280x720 and at a
// wide phone's 2400x1080: the "GamePlay" scene mid-trip, the bus in traffic, HUD and map, the
// self-driving player at the wheel. Each drawn frame is followed by a bare clear and swap in the
// same window, so the frame and its floor are measured under the same load: the ratio is the
// figure that holds from one machine (or one machine load) to another. Afterwards one frame in
// the overdraw view gives the layers each pixel is filled with.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "autopilot/autopilot.h"
#include "city/conditions.h"
#include "platform/app/frame_stats.h"
#include "real_game.h"
#include "shell/desktop_app.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

// All threads' processor time, ms: the renderer's work whatever else the machine is doing.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// This thread's: the game, its draw lists and the driver's work before the rasteriser's threads.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

/// The drawn frame of a trip in `conditions` (unset: the noon sun of a game without a choice).
void drawnFrame(benchmark::State& state, std::optional<game::ConditionsChoice> conditions) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  autopilot_test::RealGame game;
  if (conditions) game.engine.emplaceService<game::TripConditions>().choice = *conditions;
  autopilot::Autopilot player(game.map(), autopilot_test::endlessPlay(11));
  // Through the menu, the driver's walk and the boarding without drawing (the quick way there).
  if (!game.driveIntoTrip(player)) {
    state.SkipWithError(("the trip did not get going: " + player.doing()).c_str());
    return;
  }
  shell::DesktopOptions desktop;
  desktop.uncapped = true;
  desktop.window.width = static_cast<int>(state.range(0));
  desktop.window.height = static_cast<int>(state.range(1));
  // The player's own thinking is not the frame's cost.
  bool timing = false;
  double thinking = 0.0;
  desktop.beforeFrame = [&](eng::Engine& engine) {
    if (timing) state.PauseTiming();
    const auto start = Clock::now();
    const float last = engine.time().unscaledDeltaTime();
    player.step(engine, last > 0.f ? last : static_cast<float>(kFrame));
    thinking = msSince(start);
    if (timing) state.ResumeTiming();
  };
  shell::DesktopSession session(game.engine, desktop);
  if (!session.open()) {
    state.SkipWithError("no window");
    return;
  }
  for (int i = 0; i < 30; ++i) session.frame();  // uploads and caches settle
  std::vector<double> frames, floors, floorWork, work, mainWork, sceneDraws, triangles, uiDraws;
  timing = true;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpuStart = processCpuMs(), mainStart = threadCpuMs();
    session.frame();
    session.waitForFrame();
    frames.push_back(msSince(start) - thinking);
    const shell::DesktopSession::DrawCounts drawn = session.drawnLastFrame();
    sceneDraws.push_back(static_cast<double>(drawn.sceneDraws));
    triangles.push_back(static_cast<double>(drawn.sceneTriangles));
    uiDraws.push_back(static_cast<double>(drawn.uiDraws));
    work.push_back(processCpuMs() - cpuStart - thinking);
    mainWork.push_back(threadCpuMs() - mainStart - thinking);
    state.PauseTiming();
    const auto floorStart = Clock::now();
    const double floorCpuStart = processCpuMs();
    session.clearAndSwap();
    session.waitForFrame();
    floors.push_back(msSince(floorStart));
    floorWork.push_back(processCpuMs() - floorCpuStart);
    state.ResumeTiming();
  }
  if (game.engine.scene().name() != "GamePlay") state.SkipWithError("the game left the trip while measured");
  timing = false;
  session.showOverdraw(true);
  session.frame();
  session.showOverdraw(false);
  const shell::OverdrawLayers layers = session.overdrawLastFrame();
  const eng::Percentiles f = eng::percentilesOf(frames), floor = eng::percentilesOf(floors);
  state.counters["ratio"] = floor.median > 0.0 ? f.median / floor.median : 0.0;
  state.counters["median_ms"] = f.median;
  state.counters["floor_ms"] = floor.median;
  state.counters["p90_ms"] = f.p90;
  state.counters["p99_ms"] = f.p99;
  state.counters["p99_per_median"] = f.median > 0.0 ? f.p99 / f.median : 0.0;
  state.counters["cpu_ms"] = eng::percentilesOf(work).median;
  state.counters["floor_cpu_ms"] = eng::percentilesOf(floorWork).median;
  state.counters["main_cpu_ms"] = eng::percentilesOf(mainWork).median;
  state.counters["layers_scene"] = layers.scene;
  state.counters["layers_ui"] = layers.ui;
  state.counters["scene_draws"] = eng::percentilesOf(sceneDraws).median;
  state.counters["triangles"] = eng::percentilesOf(triangles).median;
  state.counters["ui_draws"] = eng::percentilesOf(uiDraws).median;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_GamePlayDrawnFrame(benchmark::State& state) { drawnFrame(state, std::nullopt); }
// At 22:00 in the rain: the dark look, fog, falling rain, the wipers and every headlight.
void BM_GamePlayDrawnFrameNightRain(benchmark::State& state) {
  drawnFrame(state, game::ConditionsChoice{22 * 60, game::Weather::Rain});
}
BENCHMARK(BM_GamePlayDrawnFrameNightRain)
    ->Args({1280, 720})
    ->ArgNames({"width", "height"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GamePlayDrawnFrame)
    ->Args({1280, 720})
    ->Args({2400, 1080})
    ->ArgNames({"width", "height"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
