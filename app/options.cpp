/*
 * Turns argv into an Options value and, later in the run, an Options value into the autopilot's
 * options. parseOptions binds the flags to fields, lets CLI11 check values one at a time while
 * parsing, and then handles by hand what needs splitting, touches the file system or depends on
 * several flags together. Each refusal prints one line to stderr and sets exit code 2, and an
 * empty result tells main to return that code. autopilotOptions has to wait until the settings
 * file is loaded, because that file supplies one of its fallbacks.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/files/output_file.h"
#include "city/conditions.h"
#include "platform/log/log.h"
#include "user_settings.h"

namespace app {

autopilot::AutopilotOptions autopilotOptions(const Options& options, bool unlockSetting) {
  autopilot::AutopilotOptions a;
  a.trips = options.autoplay.value_or(1);
  a.seed = options.seed;
  a.city = options.city;
  a.route = options.route;
  a.bus = options.bus;
  // The command line can only turn unlocking on: parseOptions leaves this unset unless
  // --unlock-routes is given, so without the flag the setting decides.
  a.unlockRoutes = options.unlockRoutes.value_or(unlockSetting);
  // parseOptions has already limited the name to planned, guided or cautious; Planned covers a
  // name that gives no kind.
  a.driver = autopilot::driverKindNamed(options.driver).value_or(autopilot::DriverKind::Planned);
  return a;
}

namespace {
// CLI's PositiveNumber lets NaN through (every comparison with it is false) and infinity too.
const CLI::Validator kFinitePositive(
    [](std::string& text) {
      double v = 0;
      std::istringstream in(text);
      // The peek makes the whole text count: "2.5" is read to its end and passes, while "2.5s"
      // leaves the "s" behind and is refused.
      if (!(in >> v) || !std::isfinite(v) || v <= 0 || in.peek() != EOF) return "must be a finite number above 0, not " + text;
      // To CLI11 an empty string means the value is accepted; other text is the error to show.
      return std::string();
    },
    "POSITIVE");
}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  // The options below are bound to these fields by reference and filled during cli.parse, so this
  // object must stay in place until then.
  Options o;
  CLI::App cli{"City bus driving game"};
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(CLI::PositiveNumber);
  cli.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")->check(kFinitePositive);
  cli.add_option("--save-file", o.saveFile, "Keep the save store in this file instead of the data home (only a store of this game, or a new name)");
  cli.add_option("--data", o.dataDir, "Read the game's data files from this folder (or set CITYBUS_DATA_DIR)");
  cli.add_flag("--quiet", o.quiet, "Do not print the debug log (errors are still printed)");
  cli.add_option("--check-data", o.checkData,
                 "Check a data folder as the game would load and play it: print each problem (file and entry) and "
                 "exit 1 if there is any");
  cli.add_flag("--reset-save", o.resetSave, "Move the save store aside (never deleted) so the next run starts afresh");
  cli.set_version_flag("--version", "citybus " CITYBUS_VERSION);
  // Kept as text here and split after the parse, since one argument fills two fields.
  std::string size;
  cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)");
  cli.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
  cli.add_flag("--uncapped", o.uncapped, "Draw frames as fast as possible (for measurements)");
  cli.add_flag("--overdraw", o.overdraw, "Show how many layers fill each pixel instead of the picture (F4 toggles it)");
  cli.add_option("--screenshot", o.screenshot, "After --frames frames (default 60), write the picture to this PNG and exit");
  cli.add_option("--frame-times", o.frameTimes, "Write a CSV line a frame: scene, ms of work, game time, then ms of the player hook, tick, scene, UI and swap");
  cli.add_option("--autoplay", o.autoplay, "Let the autopilot play this many trips (with --headless: print a line per trip)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", o.seed, "The autopilot's and the tester's choices follow this number (default 1)");
  // Starting the range at 1 keeps 0 free to mean "not given", which the --autoplay check at the
  // end relies on.
  cli.add_option("--city", o.city, "City the autopilot starts from, 1-4")->check(CLI::Range(1, 4));
  cli.add_option("--route", o.route, "Route the autopilot takes at every first stop, 1-4")->check(CLI::Range(1, 4));
  // A negative number is refused, so the default of -1 still means "not given". The upper bound
  // depends on the store's data, so main checks it once that is loaded.
  cli.add_option("--bus", o.bus, "Store position of the bus the autopilot drives (bought if cash allows)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--driver", o.driver,
                 "How the autopilot drives: planned (its own plan on the road map), guided (only by the on-screen "
                 "guidance), cautious (its plan at 60% of the usual speeds, braking early)")
      ->check(CLI::IsMember({"planned", "guided", "cautious"}));
  // A plain flag rather than the optional field itself, so that "not given" stays distinct from
  // "off".
  bool unlock = false;
  cli.add_flag("--unlock-routes", unlock, "Let the autopilot unlock a locked route when cash allows");
  cli.add_flag("--quit-after-autoplay", o.quitAfterAutoplay, "In a window: exit once the autopilot's trips are played");
  cli.add_option("--monkey", o.monkey,
                 "Headless: let the game-flow tester press at random for this many steps (with --seed), checking "
                 "the trip's rules; exits 1 if one broke")
      ->check(CLI::PositiveNumber);
  cli.add_option("--weather", o.weather, "Drive every trip in this weather (default: as it comes, by trip)")
      ->check(CLI::IsMember({"clear", "rain"}));
  // Only the form is checked here; the text is kept as typed and main parses it again when it sets
  // the trips' conditions.
  cli.add_option("--time", o.startTime, "Start every trip at this time of day, HH:MM (default: as it comes, by trip)")
      ->check(CLI::Validator(
          [](std::string& v) { return game::parseClock(v) ? std::string() : std::string("not a time of day HH:MM: ") + v; },
          "HH:MM"));
  cli.add_option("--frame-stats", o.frameStats,
                 "On exit, write each scene's frame-time median, p90 and p99 and the peak memory to this JSON file");
  // Help and version requests arrive as exceptions derived from ParseError, so their handlers must
  // come first or both would end as errors with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::CallForVersion&) {
    std::cout << cli.version() << "\n";
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // The message quotes the argument as given: no raw control character reaches the terminal.
    std::cerr << argv[0] << ": " << eng::escapeControls(e.what()) << " (try --help)\n";
    exitCode = 2;
    return std::nullopt;
  }
  if (!size.empty()) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(size);
    // "1280x720" reads as 1280, 'x', 720 with nothing left over. "1280X720", "1280x720p" and
    // "300x720" are refused, the last for being under the minimum width.
    if (!(in >> w >> x >> h) || x != 'x' || w < kMinWindowWidth || h < kMinWindowHeight || w > kMaxWindowSide ||
        h > kMaxWindowSide || in.peek() != EOF) {
      std::cerr << argv[0] << ": --size wants WIDTHxHEIGHT, at least " << kMinWindowWidth << "x" << kMinWindowHeight
                << ", not '" << eng::escapeControls(size) << "'\n";
      exitCode = 2;
      return std::nullopt;
    }
    // Both sides are set together, so main can test the width alone to tell whether a size was
    // asked for.
    o.width = w;
    o.height = h;
  }
  // The files a run is asked to write: refused before the first frame when something other than
  // a regular file of the user's is in the way (a pipe would hang, a device or link be replaced).
  for (const auto& [flag, target] : {std::pair<const char*, const std::string&>{"--screenshot", o.screenshot},
                                     {"--frame-times", o.frameTimes},
                                     {"--frame-stats", o.frameStats}}) {
    if (target.empty()) continue;
    if (const std::string problem = eng::notAWritableTarget(target); !problem.empty()) {
      std::cerr << argv[0] << ": " << flag << " " << eng::escapeControls(target) << " " << problem
                << "; the game writes only a new file or replaces a regular one\n";
      exitCode = 2;
      return std::nullopt;
    }
  }
  // Applied after the parse so that a given count wins: --screenshot alone runs 60 frames, with
  // --frames 10 it stays at 10.
  if (!o.screenshot.empty() && !o.frames) o.frames = 60;
  if (unlock) o.unlockRoutes = true;
  // Fields are compared with their defaults, so an explicit "--driver planned" passes without
  // --autoplay. --seed is not in the list because the tester uses it too.
  if (!o.autoplay && (o.city || o.route || o.bus >= 0 || unlock || o.driver != "planned" || o.quitAfterAutoplay)) {
    std::cerr << argv[0] << ": --city, --route, --bus, --driver, --unlock-routes and --quit-after-autoplay go with --autoplay\n";
    exitCode = 2;
    return std::nullopt;
  }
  return o;
}

}  // namespace app
