#include "check_data.h"

#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/wait.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/content_set.h"
#include "passengers/walk_limits.h"
#include "scenes/trial_run.h"
#include "trip/load_menu.h"

namespace app {

namespace {

constexpr int kTrialFrames = 30;

struct Trial {
  int city;
  int bus;
};

// Every city with the first bus, and every other bus in the first city: each city's streets and
// each bus's rig are built and driven at least once.
std::vector<Trial> trials(const content::Content& data) {
  std::vector<Trial> out;
  for (int city = 1; city <= static_cast<int>(data.catalogue.cities.size()); ++city) out.push_back({city, 0});
  for (int bus = 1; bus < static_cast<int>(data.store.buses.size()); ++bus) out.push_back({1, bus});
  return out;
}

// Empty when the trip ran its frames; else how it ended. A check that fails inside the game ends
// the process, so each trip runs in a child of its own where there are processes.
std::string play(const std::shared_ptr<const content::Content>& data, const Trial& t) {
  const auto inProcess = [&]() -> std::string {
    const std::string scene = content::playCity(data, t.city, t.bus, kTrialFrames);
    return scene == game::kGamePlayScene ? std::string() : "left the trip for '" + scene + "'";
  };
#ifdef __EMSCRIPTEN__
  return inProcess();
#else
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return inProcess();
  if (child == 0) {
    const std::string why = inProcess();
    if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(nullptr);
    ::_exit(why.empty() ? 0 : 3);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFSIGNALED(status)) return std::string("stopped by ") + ::strsignal(WTERMSIG(status)) + " (the reason is above)";
  if (WEXITSTATUS(status) == 3) return "did not stay in the trip (the reason is above)";
  return "ended with exit code " + std::to_string(WEXITSTATUS(status));
#endif
}

}  // namespace

int checkDataFolder(const std::filesystem::path& dir, std::ostream& out) {
  const auto problems = content::contentProblems(dir, game::boardingWalkLimits());
  for (const std::string& p : problems) out << p << "\n";
  if (!problems.empty()) {
    out << dir.string() << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "; the game would not start with this data\n";
    return 1;
  }
  auto loaded = content::loadContent(dir, game::boardingWalkLimits());
  const auto data = std::make_shared<const content::Content>(std::move(loaded).value());
  int failed = 0;
  for (const Trial& t : trials(*data)) {
    out.flush();
    if (const std::string why = play(data, t); !why.empty()) {
      out << (dir / content::kWorldFile).string() << ": a trip from " << data->catalogue.cities[t.city - 1].startingCityName
          << " with bus " << t.bus << " (" << data->store.buses[t.bus].name << ") " << why << "\n";
      ++failed;
    }
  }
  if (failed) {
    out << dir.string() << ": " << failed << (failed == 1 ? " trip" : " trips") << " could not be played\n";
    return 1;
  }
  out << dir.string() << ": the game can use this data (each city and each bus played for " << kTrialFrames
      << " frames)\n";
  return 0;
}

}  // namespace app
