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

/// Reads `file` over the defaults into `settings`, creating or repairing the file as needed. A
/// damaged file is renamed aside; something that is not a regular file is left where it is.
void loadUserSettings(eng::Settings& settings, const std::filesystem::path& file, eng::Log& log);

/// The safe-area insets the settings give (window pixels); a value that is not a number of
/// pixels is reported and read as 0.
eng::SafeInsets safeArea(const eng::Settings& settings, eng::Log& log);

/// Window sides in pixels the game accepts, from the command line or the settings file.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 200;
inline constexpr int kMaxWindowSide = 16384;

struct WindowSize {
  int width = 1280;
  int height = 720;
};

/// "window.width" and "window.height", each checked to be a whole number of pixels within the
/// limits above; a value outside them is logged and the default side used.
WindowSize windowSize(const eng::Settings& settings, eng::Log& log);

}  // namespace app
