/*
 * Runs the game's data on a throwaway engine at a fixed frame step: one function builds the bare
 * world, the other takes the normal route through services and scene registration into a trip.
 */
#include "scenes/trial_run.h"

#include "platform/app/settings.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_services.h"
#include "platform/scene/engine.h"
#include "platform/storage/save_store.h"
#include "scenes/scenes.h"
#include "scenes/world_builder.h"
#include "state/save_keys.h"
#include "trip/load_menu.h"

namespace content {

namespace {
// Simulated seconds per frame, so 120 frames advance the engine by 2 seconds.
constexpr double kFrame = 1.0 / 60.0;
}  // namespace

void stepWorld(const World& world, int frames) {
  eng::Engine engine;
  eng::installRenderServices(engine);
  installPhysics(engine);
  engine.registerScene("World", [&world](eng::Scene& scene) { buildWorld(scene, world); });
  engine.loadScene("World");
  engine.run(frames, kFrame);
}

std::string playCity(std::shared_ptr<const Content> data, int city, int bus, int frames) {
  eng::Engine engine;
  auto store = std::make_unique<eng::MemorySaveStore>();
  // The city and bus are passed through the save store, so both keys are written before the
  // gameplay scene loads.
  store->write(game::keys::CurrentLevel, city);
  store->write(game::keys::SelectedPlayer, bus);
  engine.setStore(std::move(store));
  // No advert waits on a timer here: the frames are few.
  engine.emplaceService<eng::Settings>().set(eng::setting_keys::AdsLocalLoadDelaySeconds, "0");
  installServices(engine);
  registerScenes(engine, std::move(data));
  engine.loadScene(game::kGamePlayScene);
  engine.run(frames, kFrame);
  return engine.scene().name();
}

}  // namespace content
