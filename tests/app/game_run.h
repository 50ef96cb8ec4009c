#pragma once
// The game binary run as a player or a hostile tester runs it, with every user folder inside
// the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace game_run {

namespace fs = std::filesystem;

struct Outcome {
  int exit = -1;
  std::string output;
  bool has(const std::string& fragment) const { return output.find(fragment) != std::string::npos; }
};

// Runs a shell command line, stdout and stderr together; a hang ends after `limit` seconds with
// exit 124.
inline Outcome run(const std::string& command, int limit = 60) {
  Outcome r;
  FILE* pipe = ::popen(("timeout " + std::to_string(limit) + " sh -c '" + command + "' 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  const int status = ::pclose(pipe);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

inline std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CommandLine : public test_support::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    fs::create_directories(config());
  }
  fs::path config() const { return dir / "config" / "citybus"; }
  fs::path settings() const { return config() / "settings.json"; }
  // The game with every user folder inside the test's own.
  std::string game(const std::string& args, const std::string& env = "") const {
    return "env XDG_CONFIG_HOME=" + (dir / "config").string() + " XDG_STATE_HOME=" + (dir / "state").string() +
           " XDG_DATA_HOME=" + (dir / "data").string() + " SDL_AUDIODRIVER=dummy " + env + " " CITYBUS_EXE " " + args;
  }
  std::vector<std::string> asides() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(config())) {
      if (e.path().filename().string().find("settings.json.corrupt-") == 0) out.push_back(e.path().string());
    }
    return out;
  }
};

}  // namespace game_run
