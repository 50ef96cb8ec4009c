#pragma once
// The settings file in the user's config folder: ad unit identifiers, store-page addresses,
// window size and fullscreen. Written with defaults on the first run; a damaged file is kept
// aside and replaced by defaults.
#include <filesystem>

#include "platform/app/settings.h"
#include "platform/log/log.h"

namespace app {

/// Every setting with the value the game uses when the file does not say otherwise.
eng::Settings::Values defaultSettings();

/// Reads `file` over the defaults into `settings`, creating or repairing the file as needed.
void loadUserSettings(eng::Settings& settings, const std::filesystem::path& file, eng::Log& log);

}  // namespace app
