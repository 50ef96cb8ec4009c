#include "autopilot/runner.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "data/world.h"
#include "passengers/passenger_random.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace autopilot {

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
  int openNumber = 0;  // the trip open at the last frame, 0 for none
  const float dt = static_cast<float>(options.frameSeconds);
  while (!player.finished()) {
    if (options.maxFrames && result.frames >= *options.maxFrames) {
      result.limitReached = std::to_string(*options.maxFrames) + " frames";
      break;
    }
    if (options.maxSeconds && engine.time().time() - start >= *options.maxSeconds - 1e-9) {
      std::ostringstream seconds;
      seconds << *options.maxSeconds << " s";
      result.limitReached = seconds.str();
      break;
    }
    player.step(engine, dt);
    engine.tick(options.frameSeconds);
    ++result.frames;
    if (options.afterFrame) options.afterFrame(engine, player);
    const double now = engine.time().time();
    const TripReport* current = player.currentTrip();
    const bool nowOpen = current != nullptr;
    // One trip may end and the next open in the same frame: each trip's clock starts afresh.
    const int number = current ? current->number : 0;
    if (nowOpen != open || number != openNumber) {
      open = nowOpen;
      openNumber = number;
      lastChange = now;
    }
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
  const bool saved = engine.store().keepingProgress();
  out << formatSummary(r.trips, saved) << "\n";
  if (!r.stopped.empty()) out << "stopped: " << r.stopped << "\n";
  if (!r.limitReached.empty()) out << "ended: the run's limit of " << r.limitReached << " was reached\n";
  out.flush();
  bool ok = r.allCompleted(options.autopilot.trips);
  if (!r.limitReached.empty()) {
    ok = r.stopped.empty() && std::all_of(r.trips.begin(), r.trips.end(), [](const TripReport& t) { return t.completed(); });
  }
  return ok && saved ? 0 : 1;
}

std::function<void(eng::Engine&)> attractMode(content::World map, AutopilotOptions options, std::ostream& out,
                                              bool quitWhenDone) {
  struct State {
    content::World map;
    std::unique_ptr<Autopilot> player;
    bool summarised = false;
  };
  game::seedPassengerRandom(options.seed);
  auto state = std::make_shared<State>();
  state->map = std::move(map);
  state->player = std::make_unique<Autopilot>(state->map, std::move(options));
  state->player->onTripEnd = [&out](const TripReport& t) { printTrip(out, t); };
  return [state, &out, quitWhenDone](eng::Engine& engine) {
    if (state->player->finished()) {
      if (!state->summarised) {
        state->summarised = true;
        out << formatSummary(state->player->trips(), engine.store().keepingProgress()) << "\n" << std::flush;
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
