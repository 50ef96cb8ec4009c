#include "platform/app/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/log/log.h"

extern char** environ;

namespace eng {

namespace {
bool isWebAddress(const std::string& address) {
  auto startsWith = [&](const char* prefix) {
    const std::string p(prefix);
    if (address.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != p[i]) return false;
    }
    return true;
  };
  for (unsigned char c : address) {
    if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  }
  return startsWith("http://") || startsWith("https://");
}

// The system's handler, started with an argument vector: the address is never seen by a shell.
// Its stdin is /dev/null so it cannot read the game's terminal. A detached thread waits for it,
// so no exited handler lingers as a zombie however long the game runs.
pid_t openWithSystemHandler(const std::string& address, const std::shared_ptr<std::atomic<int>>& running) {
#ifdef __EMSCRIPTEN__
  // A page starts no programs: the browser shell sets an opener that opens a tab instead.
  (void)address;
  (void)running;
  return 0;
#else
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 0;
  running->fetch_add(1);
  std::thread([pid, running] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    running->fetch_sub(1);
  }).detach();
  return pid;
#endif
}
}  // namespace

void Application::quit() {
  if (!quitRequested_) log_.info("Application quit requested");
  quitRequested_ = true;
}

void Application::setKeepScreenAwake(bool keep) {
  keepScreenAwake_ = keep;
  log_.info(keep ? "Screen kept awake" : "Screen may sleep");
}

bool Application::openURL(const std::string& address) {
  if (!isWebAddress(address)) {
    log_.warning("Refused to open '" + address + "': only http and https addresses are opened");
    return false;
  }
  opened_.push_back(address);
  log_.info("Opening " + address);
  if (opener_) return opener_(address);
  const pid_t pid = openWithSystemHandler(address, handlers_);
  if (pid == 0) {
    log_.warning("Could not start the system's web handler for " + address);
    return false;
  }
  lastHandlerPid_ = pid;
  return true;
}

}  // namespace eng
