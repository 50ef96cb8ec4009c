#pragma once
// The user's folders, as the XDG base-directory rules give them: data (the save store), config
// (the settings file) and state (logs). Each is the game's own subfolder "citybus".
#include <filesystem>

namespace eng {

enum class UserDir { Data, Config, State };

/// $XDG_DATA_HOME / $XDG_CONFIG_HOME / $XDG_STATE_HOME + "/citybus", falling back to
/// ~/.local/share, ~/.config and ~/.local/state. Empty or relative variables are ignored; empty
/// when not even HOME is usable.
std::filesystem::path userDir(UserDir which);

}  // namespace eng
