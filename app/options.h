#pragma once
// The command line of the game.
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::optional<int> frames;       ///< frames to run, then exit
  std::optional<double> seconds;   ///< scaled seconds to run, then exit
  double frameSeconds = 1.0 / 60;  ///< fixed real duration of a headless frame
  std::string saveFile;            ///< empty: the data home
  bool quiet = false;
  bool resetSave = false;          ///< move the save store aside and exit
  // Window; unset values come from the settings file.
  std::optional<int> width;
  std::optional<int> height;
  bool fullscreen = false;
  bool uncapped = false;           ///< ignore the frame-rate target
  std::string screenshot;          ///< write the window's picture after --frames, then exit
};

/// Parses argv. On --help prints usage and returns exit code 0 in `exitCode`; on a bad option
/// prints one line and sets 2. Returns nullopt when the program should exit.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
