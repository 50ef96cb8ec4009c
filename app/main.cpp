// The game's entry point: parse the command line, set the engine up, run frames.
#include <iostream>

#include "content/scenes.h"
#include "options.h"
#include "platform/scene/engine.h"
#include "platform/storage/open_save_store.h"
#ifdef CITYBUS_WITH_SHELL
#include "shell/desktop_app.h"
#endif

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;

  eng::Engine engine;
  if (!options->quiet) engine.log().addSink(eng::Log::stderrSink());
  const auto saveFile = options->saveFile.empty() ? eng::defaultSaveFile() : std::filesystem::path(options->saveFile);
  engine.setStore(eng::openSaveStore(saveFile, engine.log()));
  content::installServices(engine);
  content::registerScenes(engine);
  engine.loadScene(content::kStartupScene);

#ifdef CITYBUS_WITH_SHELL
  if (!options->headless) {
    shell::DesktopOptions desktop;
    desktop.window.width = options->width;
    desktop.window.height = options->height;
    desktop.window.fullscreen = options->fullscreen;
    desktop.uncapped = options->uncapped;
    desktop.frames = options->frames;
    desktop.screenshotFile = options->screenshot;
    return shell::runDesktop(engine, desktop);
  }
#else
  if (!options->headless) engine.log().info("Built without a window: running headless");
#endif
  if (options->frames) {
    engine.run(*options->frames, options->frameSeconds);
  } else {
    engine.runFor(options->seconds.value_or(5.0), options->frameSeconds);
  }
  return 0;
}
