// The real game in the offscreen window from its first frame, the self-driving player at the
// controls: the title card, the menu, the trip's load, the driver's walk and the moment the
// player takes the wheel. Frames are paced at 60 a second as the game paces them; reported is
// the longest frame's work around each handover (the frame before it to a few after), against
// the 33 ms of two display refreshes. Each run is one process's first pass through the game:
// shaders and uploads come only once, so the benchmark runs a single iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/autopilot.h"
#include "scenes/scenes.h"
#include "platform/audio/audio_system.h"
#include "real_game.h"
#include "shell/desktop_app.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Frame {
  std::string scene;
  double ms;
};

// The longest frame from the one before frame `at` to kAfter frames after it.
double longestAround(const std::vector<Frame>& frames, std::size_t at) {
  constexpr std::size_t kAfter = 10;
  double longest = 0.0;
  for (std::size_t i = at > 0 ? at - 1 : 0; i < std::min(frames.size(), at + kAfter); ++i) longest = std::max(longest, frames[i].ms);
  return longest;
}

void BM_LongestFrameAtEachHandover(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    autopilot_test::RealGame game;
    autopilot::AutopilotOptions play;
    play.seed = 11;
    autopilot::Autopilot player(game.map(), play);
    shell::DesktopOptions desktop;
    desktop.uncapped = true;  // paced below, outside the timed part
    // As the game does: the art and the sounds are made while the title card shows.
    desktop.afterFirstFrame = [](eng::Engine& e) {
      e.service<eng::AudioSystem>().prepareClipsInBackground();
      content::prepareArt(e);
    };
    double thinking = 0.0;
    desktop.beforeFrame = [&](eng::Engine& engine) {
      const auto start = Clock::now();
      const float last = engine.time().unscaledDeltaTime();
      player.step(engine, last > 0.f ? last : 1.f / 60.f);
      thinking = msSince(start);
    };
    shell::DesktopSession session(game.engine, desktop);
    if (!session.open()) {
      state.SkipWithError("no window");
      return;
    }
    std::vector<Frame> frames;
    // Until three seconds after the player took the wheel (or two minutes without it).
    const auto start = Clock::now();
    std::size_t tookWheel = 0;
    bool walking = false;  // the player waits for the controls while the driver walks to the bus
    while (msSince(start) < 120'000.0) {
      const auto frameStart = Clock::now();
      const std::string scene = game.engine.scene().name();
      if (!session.frame()) break;
      session.waitForFrame();
      const double ms = msSince(frameStart) - thinking;
      frames.push_back({scene, ms});
      const bool waiting = player.doing() == "waiting for the controls";
      if (walking && !waiting && !tookWheel) tookWheel = frames.size() - 1;
      walking = walking || waiting;
      if (tookWheel && frames.size() > tookWheel + 180) break;
      std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16'667));
    }
    if (!tookWheel) {
      state.SkipWithError(("the player never took the wheel: " + player.doing()).c_str());
      return;
    }
    double worstHandover = 0.0;
    const auto report = [&](const char* name, std::size_t at) {
      const double ms = longestAround(frames, at);
      state.counters[name] = ms;
      worstHandover = std::max(worstHandover, ms);
    };
    for (std::size_t i = 1; i < frames.size(); ++i) {
      if (frames[i].scene == frames[i - 1].scene) continue;
      if (frames[i].scene == "MainMenu") report("title_to_menu_ms", i);
      if (frames[i].scene == "GamePlay") report("menu_to_trip_ms", i);
    }
    report("walk_to_wheel_ms", tookWheel);
    // Elsewhere: every frame after the first two (the window's and the first shaders' start).
    double longest = 0.0;
    for (std::size_t i = 2; i < frames.size(); ++i) longest = std::max(longest, frames[i].ms);
    state.counters["longest_ms"] = longest;
    state.counters["worst_handover_ms"] = worstHandover;
    state.counters["target_ms"] = 33.0;
    state.counters["frames"] = static_cast<double>(frames.size());
  }
}
BENCHMARK(BM_LongestFrameAtEachHandover)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
