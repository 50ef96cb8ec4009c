// The real game in the offscreen window from its first frame, the self-driving player at the
// controls, through every handover a player meets: the title card to the menu, the menu to the
// trip, the driver's walk to the wheel, each trip panel coming and going, RESTART from the pause
// panel, TRY AGAIN from the failure panel, NEXT TRIP from the completion panel and MENU back to
// the menu (and on into a trip again). Frames are paced at 60 a second as the game paces them;
// reported is the longest frame's work around each handover (the frame before it to a few
// after), by name, against the 33 ms of two display refreshes. Each run is one process's first
// pass through the game: shaders and uploads come only once, so a run is a single iteration.
//
//   Arg 0: the first trip left by MENU at its first mid stop, and the next begun from the menu.
//   Arg 1: a trip rammed into walls until it fails, then TRY AGAIN.
//   Arg 2: a trip left by RESTART at its first mid stop, then driven to its completion panel
//          and on with NEXT TRIP (minutes of real time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/autopilot.h"
#include "platform/audio/audio_system.h"
#include "real_game.h"
#include "scenes/scenes.h"
#include "shell/desktop_app.h"
#include "trip/trip_flow.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

/// What the player sees: the scene, and in a trip the trip's state (each panel is one).
std::string shownOf(eng::Engine& engine) {
  std::string shown = engine.scene().name();
  if (const auto* flow = engine.scene().findObjectOfType<game::TripFlow>()) shown += "." + std::string(game::toString(flow->state()));
  return shown;
}

struct Frame {
  std::string shown;  ///< after the frame
  double ms;
};

// The longest frame from the one before frame `at` to kAfter frames after it.
double longestAround(const std::vector<Frame>& frames, std::size_t at) {
  constexpr std::size_t kAfter = 10;
  double longest = 0.0;
  for (std::size_t i = at > 0 ? at - 1 : 0; i < std::min(frames.size(), at + kAfter); ++i) longest = std::max(longest, frames[i].ms);
  return longest;
}

/// A counter's name for the change from `from` to `to`: the three a player meets first by
/// their old names, the rest as "GamePlay.Paused>GamePlay.Intro" and so on.
std::string handoverName(const std::string& from, const std::string& to) {
  const bool toMenu = to == "MainMenu", fromMenu = from == "MainMenu";
  if (toMenu && from.rfind("Startup", 0) == 0) return "title_to_menu_ms";
  if (fromMenu && to.rfind("GamePlay", 0) == 0) return "menu_to_trip_ms";
  return from + ">" + to + "_ms";
}

autopilot::AutopilotOptions playFor(int script) {
  autopilot::AutopilotOptions play;
  play.seed = 11;
  play.city = 1;
  play.route = 1;
  using Action = autopilot::Interruption::Action;
  switch (script) {
    case 0:
      play.trips = 2;
      play.interruptions = {{1, 1, Action::Home}};
      break;
    case 1:
      play.trips = 2;
      play.mischief = autopilot::Mischief::RamAfterBoarding;
      play.afterFailure = autopilot::AfterFailure::Restart;
      break;
    default:
      play.trips = 2;
      play.interruptions = {{1, 1, Action::Restart}};
      break;
  }
  return play;
}

void BM_LongestFrameAtEachHandover(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const int script = static_cast<int>(state.range(0));
  for (auto _ : state) {
    autopilot_test::RealGame game;
    autopilot::Autopilot player(game.map(), playFor(script));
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
    // Until three seconds after the script's last handover (or ten minutes without it): the
    // wheel taken in the trip begun from the menu again, TRY AGAIN, or NEXT TRIP.
    const auto start = Clock::now();
    std::size_t tookWheel = 0, lastHandover = 0;
    int menuToTrips = 0;
    bool walking = false;  // the player waits for the controls while the driver walks to the bus
    while (msSince(start) < 600'000.0) {
      const auto frameStart = Clock::now();
      if (!session.frame()) break;
      session.waitForFrame();
      const double ms = msSince(frameStart) - thinking;
      frames.push_back({shownOf(game.engine), ms});
      const std::size_t at = frames.size() - 1;
      const bool waiting = player.doing() == "waiting for the controls";
      if (walking && !waiting) {
        if (!tookWheel) tookWheel = at;
        if (script == 0 && menuToTrips >= 2) lastHandover = at;
      }
      walking = waiting;
      if (at > 0 && frames[at].shown != frames[at - 1].shown) {
        const std::string& from = frames[at - 1].shown;
        if (from == "MainMenu") ++menuToTrips;
        if ((script == 1 && from == "GamePlay.failed") || (script == 2 && from == "GamePlay.complete")) lastHandover = at;
      }
      if (lastHandover && frames.size() > lastHandover + 180) break;
      std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16'667));
    }
    if (!tookWheel) {
      state.SkipWithError(("the player never took the wheel: " + player.doing()).c_str());
      return;
    }
    std::map<std::string, double> longestBy;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      if (frames[i].shown == frames[i - 1].shown) continue;
      double& worst = longestBy[handoverName(frames[i - 1].shown, frames[i].shown)];
      worst = std::max(worst, longestAround(frames, i));
    }
    longestBy["walk_to_wheel_ms"] = longestAround(frames, tookWheel);
    double worstHandover = 0.0;
    for (const auto& [name, ms] : longestBy) {
      state.counters[name] = ms;
      worstHandover = std::max(worstHandover, ms);
    }
    // Elsewhere: every frame after the first two (the window's and the first shaders' start).
    double longest = 0.0;
    for (std::size_t i = 2; i < frames.size(); ++i) longest = std::max(longest, frames[i].ms);
    state.counters["longest_ms"] = longest;
    state.counters["worst_handover_ms"] = worstHandover;
    state.counters["target_ms"] = 33.0;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["trips_ended"] = static_cast<double>(player.trips().size());
    if (!lastHandover) state.SkipWithError(("the script's last handover never came: " + player.doing()).c_str());
  }
}
BENCHMARK(BM_LongestFrameAtEachHandover)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
