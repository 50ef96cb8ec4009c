// The game's entry point: parse the command line, set the engine up, run frames.
#include <iostream>

#include "autopilot/runner.h"
#include "content/scenes.h"
#include "options.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_system.h"
#include "platform/app/user_dirs.h"
#include "platform/log/run_log_file.h"
#include "platform/scene/engine.h"
#include "platform/storage/open_save_store.h"
#include "user_settings.h"
#ifdef CITYBUS_WITH_SHELL
#include "shell/desktop_app.h"
#endif

// In the browser, frames run after main() has handed control back to the page, which reuses its
// stack: what the frames use is kept in static storage there.
#ifdef __EMSCRIPTEN__
#define OUTLIVES_MAIN static
#else
#define OUTLIVES_MAIN
#endif

namespace {

std::filesystem::path saveFileFor(const app::Options& options) {
  return options.saveFile.empty() ? eng::defaultSaveFile() : std::filesystem::path(options.saveFile);
}

int resetSave(const app::Options& options) {
  std::string error;
  if (auto aside = eng::moveSaveStoreAside(saveFileFor(options), error)) {
    std::cout << "The save store was moved to " << aside->string() << "; the next run starts afresh.\n";
    return 0;
  }
  std::cerr << "citybus: " << error << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->resetSave) return resetSave(*options);

  OUTLIVES_MAIN eng::Engine engine;
  if (!options->quiet) engine.log().addSink(eng::Log::stderrSink());
  OUTLIVES_MAIN eng::RunLogFile runLog(engine.log(), eng::userDir(eng::UserDir::State) / "logs");
  // The autopilot plays on a fresh store unless told which file to use: a demo run never spends a
  // player's cash.
  if (!options->autoplay || !options->saveFile.empty()) {
    engine.setStore(eng::openSaveStore(saveFileFor(*options), engine.log()));
  }
  auto& settings = engine.emplaceService<eng::Settings>();
  const auto configDir = eng::userDir(eng::UserDir::Config);
  app::loadUserSettings(settings, configDir.empty() ? configDir : configDir / "settings.json", engine.log());
  content::installServices(engine);
  // The sounds are made while the title card shows, not when the first trip loads.
  engine.service<eng::AudioSystem>().prepareClipsInBackground();
  if (auto problem = content::registerScenes(engine)) {
    std::cerr << "citybus: " << *problem << "\n";
    return 1;
  }
  engine.loadScene(content::kStartupScene);

  std::optional<content::World> map;
  autopilot::AutopilotOptions play;
  if (options->autoplay) {
    map = autopilot::loadMap(engine.log());
    if (!map) return 1;
    play = app::autopilotOptions(*options, settings.getBool("autoplay.unlockRoutes", false));
  }

#ifdef CITYBUS_WITH_SHELL
  if (!options->headless) {
    shell::DesktopOptions desktop;
    desktop.window.width = options->width.value_or(static_cast<int>(settings.getNumber("window.width", 1280)));
    desktop.window.height = options->height.value_or(static_cast<int>(settings.getNumber("window.height", 720)));
    desktop.window.fullscreen = options->fullscreen || settings.getBool("window.fullscreen", false);
    desktop.uncapped = options->uncapped;
    desktop.frames = options->frames;
    desktop.screenshotFile = options->screenshot;
    desktop.frameTimesFile = options->frameTimes;
    if (map) desktop.beforeFrame = autopilot::attractMode(std::move(*map), play, std::cout);
    return shell::runDesktop(engine, desktop);
  }
#else
  if (!options->headless) engine.log().info("Built without a window: running headless");
#endif
  if (map) {
    autopilot::RunOptions run;
    run.autopilot = play;
    return autopilot::playHeadless(engine, *map, run, std::cout);
  }
  if (options->frames) {
    engine.run(*options->frames, options->frameSeconds);
  } else {
    engine.runFor(options->seconds.value_or(5.0), options->frameSeconds);
  }
  return 0;
}
