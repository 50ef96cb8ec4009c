// The game's entry point: parse the command line, set the engine up, run frames.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>

#include "autopilot/monkey/monkey.h"
#include "autopilot/runner.h"
#include "check_data.h"
#include "city/conditions.h"
#include "options.h"
#include "platform/app/application.h"
#include "platform/app/frame_stats.h"
#include "platform/app/settings.h"
#include "platform/app/user_dirs.h"
#include "platform/audio/audio_system.h"
#include "platform/log/run_log_file.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/storage/open_save_store.h"
#include "scenes/scenes.h"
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
  std::cerr << "citybus: " << eng::escapeControls(error) << "\n";
  return 1;
}

// No state folder means no log file: never a "logs" folder wherever the game was started.
std::filesystem::path logFolder(eng::Log& log) {
  const auto state = eng::userDir(eng::UserDir::State);
  if (state.empty()) log.info("No state folder (neither XDG_STATE_HOME nor HOME is set): this run keeps no log file");
  return state.empty() ? state : state / "logs";
}

// Every trip's time of day and weather: the command line's, else the settings file's
// ("city.time" HH:MM, "city.weather" clear or rain), else as they come, varied by trip.
game::ConditionsChoice tripConditions(const app::Options& options, const eng::Settings& settings, eng::Log& log) {
  game::ConditionsChoice choice;
  const std::string time = options.startTime.empty() ? settings.getString("city.time", "as it comes") : options.startTime;
  const std::string weather = options.weather.empty() ? settings.getString("city.weather", "as it comes") : options.weather;
  choice.startMinutes = game::parseClock(time);
  choice.weather = game::parseWeather(weather);
  if (!choice.startMinutes && time != "as it comes") log.warning("settings: city.time: not HH:MM, found \"" + time + "\"; as it comes");
  if (!choice.weather && weather != "as it comes") {
    log.warning("settings: city.weather: not clear or rain, found \"" + weather + "\"; as it comes");
  }
  return choice;
}

// Checks the options that depend on the data: the store's buses.
bool checkAgainstData(const app::Options& options, const content::Content& data) {
  const int buses = static_cast<int>(data.store.store.size());
  if (options.bus >= buses) {
    std::cerr << "citybus: --bus " << options.bus << ": the store has buses 0 to " << buses - 1 << "\n";
    return false;
  }
  return true;
}

// Times each frame of `tick` under the scene it began in.
template <class Tick>
void timedFrame(eng::Engine& engine, eng::FrameStats* stats, Tick&& tick) {
  if (!stats) {
    tick();
    return;
  }
  const std::string scene = engine.scene().name();
  const auto start = std::chrono::steady_clock::now();
  tick();
  stats->add(scene, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// Plays until the game is over: in the window unless headless, else the autopilot's trips or the
// asked-for frames or seconds.
int run(eng::Engine& engine, const app::Options& options, const eng::Settings& settings, const content::World& map,
        const autopilot::AutopilotOptions& play, eng::FrameStats* stats) {
  if (options.monkey) {
    // The tester plays headless: it presses whatever it finds, far faster than a window shows.
    autopilot::MonkeyOptions monkey;
    monkey.seed = options.seed;
    monkey.steps = *options.monkey;
    const autopilot::MonkeyResult result = autopilot::runMonkey(engine, map, monkey, std::cout);
    std::cout << autopilot::formatMonkey(result) << std::endl;
    return result.broken > 0 ? 1 : 0;
  }
#ifdef CITYBUS_WITH_SHELL
  if (!options.headless) {
    shell::DesktopOptions desktop;
    const app::WindowSize size = app::windowSize(settings, engine.log());
    desktop.window.width = options.width.value_or(size.width);
    desktop.window.height = options.height.value_or(size.height);
    // A size from the settings file is cut to what the display allows; one asked for is refused.
    desktop.window.fitToLimit = !options.width;
    desktop.window.fullscreen = options.fullscreen || settings.getBool("window.fullscreen", false);
    desktop.uncapped = options.uncapped;
    desktop.overdraw = options.overdraw;
    desktop.frames = options.frames;
    desktop.seconds = options.seconds;
    desktop.screenshotFile = options.screenshot;
    desktop.frameTimes = stats;
    desktop.frameTimesFile = options.frameTimes;
    desktop.afterFirstFrame = [](eng::Engine& e) {
      e.service<eng::AudioSystem>().prepareClipsInBackground();
      content::prepareArt(e);
    };
    if (options.autoplay) desktop.beforeFrame = autopilot::attractMode(map, play, std::cout, options.quitAfterAutoplay);
    return shell::runDesktop(engine, desktop);
  }
#else
  (void)settings;
  if (!options.headless) engine.log().info("Built without a window: running headless");
#endif
  if (options.autoplay) {
    autopilot::RunOptions run;
    run.autopilot = play;
    // The window stops at --frames or --seconds whatever the autopilot is doing: so does this.
    if (options.frames) run.maxFrames = static_cast<std::uint64_t>(*options.frames);
    run.maxSeconds = options.seconds;
    if (stats) {
      // A headless frame is the player's step and the engine's tick, timed from one end to the next.
      auto last = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
      run.afterFrame = [stats, last](eng::Engine& e, const autopilot::Autopilot&) {
        const auto now = std::chrono::steady_clock::now();
        stats->add(e.scene().name(), std::chrono::duration<double, std::milli>(now - *last).count());
        *last = now;
      };
    }
    return autopilot::playHeadless(engine, map, run, std::cout);
  }
  // Whichever of --frames and --seconds comes first ends the run; neither given: 5 seconds.
  std::optional<double> end;
  if (options.seconds || !options.frames) end = engine.time().time() + options.seconds.value_or(5.0) - 1e-9;
  for (long long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    if (end && engine.time().time() >= *end) break;
    // A clock held at zero would never get there.
    if (end && !options.frames && engine.time().timeScale() <= 0.f) break;
    timedFrame(engine, stats, [&] { engine.tick(options.frameSeconds); });
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = app::parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->resetSave) return resetSave(*options);
  if (!options->checkData.empty()) return app::checkDataFolder(options->checkData, std::cout);

  OUTLIVES_MAIN eng::Engine engine;
  // --quiet silences the debug log, never an error.
  engine.log().addSink(eng::Log::stderrSink(options->quiet ? eng::LogLevel::Error : eng::LogLevel::Info));
  OUTLIVES_MAIN eng::RunLogFile runLog(engine.log(), logFolder(engine.log()));
  OUTLIVES_MAIN auto data = content::loadGameData(options->dataDir, engine.log());
  if (!data) {
    std::cerr << "citybus: " << eng::escapeControls(data.error()) << "\n";
    return 1;
  }
  if (!checkAgainstData(*options, **data)) return 2;
  auto& app = engine.emplaceService<eng::Application>(engine.log());
  // The autopilot and the tester play on a fresh store unless told which file to use: a demo or
  // test run never spends a player's cash.
  const bool keepsProgress = (!options->autoplay && !options->monkey) || !options->saveFile.empty();
  std::string notKept;
  if (keepsProgress) {
    const auto choice = options->saveFile.empty() ? eng::SaveFileChoice::Game : eng::SaveFileChoice::Player;
    auto opened = eng::openSaveStore(saveFileFor(*options), engine.log(), choice);
    if (!opened.store) {
      std::cerr << "citybus: " << eng::escapeControls(opened.refused) << "\n";
      return 1;
    }
    engine.setStore(std::move(opened.store));
    notKept = opened.notKept;
    if (!notKept.empty()) app.setNotice(eng::kProgressNotKept);
  }
  auto& settings = engine.emplaceService<eng::Settings>();
#ifdef __EMSCRIPTEN__
  // A page's files live in memory and go with the tab: the built-in settings stand.
  const std::filesystem::path configDir;
#else
  const auto configDir = eng::userDir(eng::UserDir::Config);
#endif
  app::loadUserSettings(settings, configDir.empty() ? configDir : configDir / "settings.json", engine.log());
  content::installServices(engine);
  engine.emplaceService<game::TripConditions>().choice = tripConditions(*options, settings, engine.log());
  // Notches and rounded corners: the UI keeps its controls inside these insets.
  engine.service<eng::Screen>().safeArea = app::safeArea(settings, engine.log());
  // The sounds are made while the title card shows, not when the first trip loads. A page has no
  // threads for it and makes one a frame, from the frame after the title card's first.
#ifndef __EMSCRIPTEN__
  engine.service<eng::AudioSystem>().prepareClipsInBackground();
#endif
  content::registerScenes(engine, *data);
  engine.loadScene(content::kStartupScene);

  autopilot::AutopilotOptions play;
  if (options->autoplay) play = app::autopilotOptions(*options, settings.getBool("autoplay.unlockRoutes", false));

  OUTLIVES_MAIN eng::FrameStats frameStats;
  eng::FrameStats* stats = options->frameStats.empty() ? nullptr : &frameStats;
  int exit = run(engine, *options, settings, (*data)->world, play, stats);
  if (keepsProgress && !engine.store().keepingProgress()) {
    std::cerr << "citybus: this run's progress was not saved"
              << (notKept.empty() ? std::string(" (the log says why)") : ": " + eng::escapeControls(notKept)) << "\n";
    exit = exit ? exit : 1;
  }
  if (stats) {
    std::string error;
    if (!frameStats.write(options->frameStats, error)) {
      std::cerr << "citybus: " << eng::escapeControls(error) << "\n";
      return exit ? exit : 1;
    }
  }
  return exit;
}
