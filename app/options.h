#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>

#include "autopilot/autopilot.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<int> frames;       ///< frames to run, then exit
  std::optional<double> seconds;   ///< scaled seconds to run, then exit
  double frameSeconds = 1.0 / 60;  ///< fixed real duration of a headless frame
  std::string saveFile;            ///< empty: the data home
  std::string dataDir;             ///< --data: the game's data folder; empty: where it was installed or built
  bool quiet = false;
  bool resetSave = false;          ///< move the save store aside and exit
  // Window; unset values come from the settings file.
  std::optional<int> width;
  std::optional<int> height;
  bool fullscreen = false;
  bool uncapped = false;           ///< ignore the frame-rate target
  bool overdraw = false;           ///< start in the overdraw view
  std::string screenshot;          ///< write the window's picture after --frames, then exit
  std::string frameTimes;          ///< CSV of every frame's work time (measurements)
  // The autopilot: plays this many trips (headless: prints a line each, exits 0 if all completed).
  std::optional<int> autoplay;
  std::uint32_t seed = 1;
  int city = 0;                     ///< 1-4; 0: the seed picks
  int route = 0;                    ///< 1-4; 0: the seed picks among the open routes
  int bus = -1;                     ///< store position; -1: the bus the store opens on
  std::optional<bool> unlockRoutes; ///< unset: the "autoplay.unlockRoutes" setting decides
  std::string driver = "planned";   ///< how the autopilot finds its way: planned, guided, cautious
  bool quitAfterAutoplay = false;   ///< in a window: exit once the autopilot's trips are played
  std::string frameStats;           ///< write per-scene frame times and peak memory here at exit
  /// The game-flow tester: plays this many steps headless, prints the broken rules and one
  /// summary line, exits 1 when a rule broke.
  std::optional<int> monkey;
  std::string checkData;            ///< check this data folder, print its problems and exit
  // Every trip's conditions; unset, the settings file decides (else they vary by trip).
  std::string weather;              ///< "clear" or "rain"
  std::string startTime;            ///< "HH:MM", the trips' start time
};

/// The autopilot's options from the command line; `unlockSetting` is the settings file's say.
autopilot::AutopilotOptions autopilotOptions(const Options& options, bool unlockSetting);

/// Parses argv. On --help prints usage and returns exit code 0 in `exitCode`; on a bad option
/// prints one line and sets 2. Returns nullopt when the program should exit.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
