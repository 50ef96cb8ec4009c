#include "platform/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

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
bool openWithSystemHandler(const std::string& address) {
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  return true;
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
  return opener_ ? opener_(address) : openWithSystemHandler(address);
}

}  // namespace eng
