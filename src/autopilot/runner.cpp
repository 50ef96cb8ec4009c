/*
 * Runs an Autopilot against the engine in two ways. Headless, a loop steps the player, ticks the
 * engine and checks the limits, and the result becomes a summary and an exit code. In the window,
 * a returned hook only steps the player, and whoever calls it advances the engine; no limits apply
 * there. Both seed the passengers' randomness before the player is built.
 */
#include "autopilot/runner.h"

#include <limits>

#include "data/world.h"
#include "passengers/passenger_random.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace autopilot {

// A run cut short fails even if its ended trips were all completed. Trips beyond the wanted number
// are checked too.
bool RunResult::allCompleted(int wanted) const {
  if (!stopped.empty() || static_cast<int>(trips.size()) < wanted) return false;
  for (const TripReport& t : trips) {
    if (!t.completed()) return false;
  }
  return true;
}

RunResult runAutopilot(eng::Engine& engine, const content::World& map, const RunOptions& options, std::ostream* out) {
  // The stops' passengers pick their looks and places at random: the same seed, the same run.
  game::seedPassengerRandom(options.autopilot.seed);
  Autopilot player(map, options.autopilot);
  if (out) player.onTripEnd = [out](const TripReport& t) { printTrip(*out, t); };
  RunResult result;
  const double start = engine.time().time();
  double lastChange = start;  // a trip started or ended
  bool open = false;
  const float dt = static_cast<float>(options.frameSeconds);
  while (!player.finished()) {
    // The player acts before the tick, so it responds to the state the previous frame left and the
    // coming frame carries out its input.
    player.step(engine, dt);
    engine.tick(options.frameSeconds);
    ++result.frames;
    if (options.afterFrame) options.afterFrame(engine, player);
    const double now = engine.time().time();
    const bool nowOpen = player.currentTrip() != nullptr;
    if (nowOpen != open) {
      open = nowOpen;
      lastChange = now;
    }
    // Both limits count game time from the last opening or closing of a trip. By default, a trip
    // seen opening at 40 s is given up once the clock passes 1540 s.
    const double limit = open ? options.tripLimitSeconds : options.betweenTripsLimitSeconds;
    if (now - lastChange > limit) {
      result.stopped = (open ? "trip " + std::to_string(player.currentTrip()->number) + " took too long"
                             : std::string("no trip started")) +
                       " (last: " + player.doing() + ")";
      break;
    }
    // A frozen clock (a panel holding time at zero) must not spin for ever.
    if (result.frames > static_cast<std::uint64_t>((options.tripLimitSeconds + options.betweenTripsLimitSeconds) /
                                                       options.frameSeconds * 4.0 * std::max(1, options.autopilot.trips))) {
      // Frames are counted because game time cannot reach a limit while it stands still. The
      // defaults allow about (1500 + 120) * 30 * 4 = 194400 frames per trip asked for; a count
      // below 1 is taken as 1.
      result.stopped = "the game stopped moving (last: " + player.doing() + ")";
      break;
    }
  }
  result.trips = player.trips();
  result.gameSeconds = engine.time().time() - start;
  return result;
}

int playHeadless(eng::Engine& engine, const content::World& map, const RunOptions& options, std::ostream& out) {
  const RunResult r = runAutopilot(engine, map, options, &out);
  out << formatSummary(r.trips) << "\n";
  if (!r.stopped.empty()) out << "stopped: " << r.stopped << "\n";
  out.flush();
  return r.allCompleted(options.autopilot.trips) ? 0 : 1;
}

std::function<void(eng::Engine&)> attractMode(content::World map, AutopilotOptions options, std::ostream& out,
                                              bool quitWhenDone) {
  // Held by shared pointer because std::function needs a copyable callable and the player is a
  // unique_ptr; copies of the hook share one player. The map is declared first so that it is
  // destroyed after the player.
  struct State {
    content::World map;
    std::unique_ptr<Autopilot> player;
    bool summarised = false;
  };
  // The seed has to be read here, before options is moved into the player.
  game::seedPassengerRandom(options.seed);
  auto state = std::make_shared<State>();
  state->map = std::move(map);
  state->player = std::make_unique<Autopilot>(state->map, std::move(options));
  state->player->onTripEnd = [&out](const TripReport& t) { printTrip(out, t); };
  // The hook and onTripEnd both hold out by reference, so the stream must outlive the returned
  // function.
  return [state, &out, quitWhenDone](eng::Engine& engine) {
    if (state->player->finished()) {
      // The hook goes on being called after the last trip; the flag keeps the summary and the quit
      // request to one time.
      if (!state->summarised) {
        state->summarised = true;
        out << formatSummary(state->player->trips()) << "\n" << std::flush;
        if (quitWhenDone) engine.service<eng::Application>().quit();
      }
      return;
    }
    // The coming frame's length is not known yet; the last one is a good guess.
    const float last = engine.time().unscaledDeltaTime();
    state->player->step(engine, last > 0.f ? last : 1.f / 60.f);
  };
}

}  // namespace autopilot
