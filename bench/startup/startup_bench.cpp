// From launch to the first frame on screen: the game binary run for one frame in a window
// (offscreen driver, Mesa's software renderer), measured from outside, exit included.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
  const auto scratch = std::filesystem::temp_directory_path() / "citybus-startup-bench";
  std::filesystem::create_directories(scratch);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  setenv("XDG_STATE_HOME", scratch.c_str(), 1);
  const std::string save = (scratch / "save.db").string();
  std::string exe = CITYBUS_EXE, frames = "--frames", one = "1", quiet = "--quiet", saveFlag = "--save-file";
  std::string saveArg = save;
  char* argv[] = {exe.data(), frames.data(), one.data(), quiet.data(), saveFlag.data(), saveArg.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the game");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game failed");
      return;
    }
  }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
