/*
 * Works out the game's folder from the environment anew on each call, and only builds the path,
 * without creating it.
 */
#include "platform/app/user_dirs.h"

#include <cstdlib>

namespace eng {

namespace {
std::filesystem::path absoluteFromEnv(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return {};
  std::filesystem::path p(value);
  return p.is_absolute() ? p : std::filesystem::path();
}
}  // namespace

std::filesystem::path userDir(UserDir which) {
  const char* variable = which == UserDir::Data ? "XDG_DATA_HOME" : which == UserDir::Config ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME";
  const char* fallback = which == UserDir::Data ? ".local/share" : which == UserDir::Config ? ".config" : ".local/state";
  if (auto base = absoluteFromEnv(variable); !base.empty()) return base / "citybus";
  // With HOME=/home/u and XDG_CONFIG_HOME unset, Config gives /home/u/.config/citybus.
  if (auto home = absoluteFromEnv("HOME"); !home.empty()) return home / fallback / "citybus";
  return {};
}

}  // namespace eng
