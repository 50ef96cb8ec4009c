#pragma once
// The settings file in the user's config folder: ad unit identifiers, store-page addresses,
// window size, fullscreen and the screen's safe area. Written with defaults on the first run; a damaged file is kept
// aside and replaced by defaults.
#include <filesystem>

#include "platform/app/settings.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"

namespace app {

/// Every setting with the value the game uses when the file does not say otherwise.
eng::Settings::Values defaultSettings();

/// Reads `file` over the defaults into `settings`, creating or repairing the file as needed.
void loadUserSettings(eng::Settings& settings, const std::filesystem::path& file, eng::Log& log);

/// The safe-area insets the settings give (window pixels); a value that is not a number of
/// pixels is reported and read as 0.
eng::SafeInsets safeArea(const eng::Settings& settings, eng::Log& log);

}  // namespace app
