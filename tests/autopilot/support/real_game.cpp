#include "real_game.h"

#include "hud/mini_map_controller.h"
#include "passengers/walk_limits.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/check.h"
#include "platform/vehicle/driving_controls.h"
#include "scenes/scenes.h"
#include "state/ad_service.h"

namespace autopilot_test {

namespace {
// What a previous game in this process left in the run-wide lists is not this game's.
void resetRunWideState() {
  game::AdService::resetInstance();
  game::MiniMapController::resetMapObjects();
  eng::DrivingControls::resetSteeringSwitches();
}
}  // namespace

std::shared_ptr<const content::Content> shippedContent() {
  static const std::shared_ptr<const content::Content> data = [] {
    auto loaded = content::loadContent(CITYBUS_SOURCE_DIR "/assets", game::boardingWalkLimits());
    ENG_CHECK(loaded.ok(), loaded.error().c_str());
    return std::make_shared<const content::Content>(std::move(loaded).value());
  }();
  return data;
}

RealGame::RealGame(std::vector<std::pair<std::string, int>> saved) : data_(shippedContent()) {
  resetRunWideState();
  auto& app = engine.emplaceService<eng::Application>(engine.log());
  app.setUrlOpener([](const std::string&) { return true; });
  engine.emplaceService<eng::Settings>();
  content::installServices(engine);
  // The sounds are made while the title card shows, not when the first trip loads.
  engine.service<eng::AudioSystem>().prepareClipsInBackground();
  for (const auto& [key, value] : saved) engine.store().write(key, value);
  content::registerScenes(engine, data_);
  engine.loadScene(content::kStartupScene);
}

autopilot::AutopilotOptions endlessPlay(std::uint32_t seed) {
  autopilot::AutopilotOptions options;
  options.trips = 1000;
  options.seed = seed;
  options.unlockRoutes = true;
  return options;
}

bool RealGame::driveIntoTrip(autopilot::Autopilot& player) {
  constexpr double kFrame = 1.0 / 60.0;
  constexpr const char* kDriving = "driving to a mid stop";
  for (int i = 0; i < 60 * 120 && player.doing() != kDriving; ++i) {
    player.step(engine, static_cast<float>(kFrame));
    engine.tick(kFrame);
  }
  return player.doing() == kDriving;
}

RealGame::~RealGame() {
  // The scene goes before the run-wide lists are cleared.
  engine.loadScene(content::kStartupScene);
  resetRunWideState();
}

}  // namespace autopilot_test
