#include "options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{"City bus driving game"};
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_option("--frames", o.frames, "Run this many frames, then exit")->check(CLI::PositiveNumber);
  cli.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")->check(CLI::PositiveNumber);
  cli.add_option("--save-file", o.saveFile, "Keep the save store in this file instead of the data home");
  cli.add_flag("--quiet", o.quiet, "Do not print the debug log");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::cerr << argv[0] << ": " << e.what() << " (try --help)\n";
    exitCode = 2;
    return std::nullopt;
  }
  return o;
}

}  // namespace app
