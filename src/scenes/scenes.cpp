/*
 * Prepares an engine for the game: services first, then the checked data, then a builder function
 * for each of the three scenes. The menu and gameplay builders share one constant content object
 * and one mesh cache through captured shared pointers, so both live as long as the registrations.
 * The menu queues the filling of that cache as work ahead, and the gameplay scene finishes the
 * queue before it builds the city. Install the services before loading a scene, because the scene
 * code looks them up.
 */
#include "scenes/scenes.h"

#include "data/assets_dir.h"
#include "passengers/walk_limits.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/local_ad_network.h"
#include "platform/app/application.h"
#include "platform/app/settings.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_services.h"
#include "scenes/gameplay_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/world_builder.h"
#include "trip/load_menu.h"

namespace content {

void installServices(eng::Engine& engine) {
  if (!engine.findService<eng::Application>()) engine.emplaceService<eng::Application>(engine.log());
  // A caller that wants its own values adds a Settings service before this call; it is kept, and
  // the advert network below is configured from it.
  if (!engine.findService<eng::Settings>()) engine.emplaceService<eng::Settings>();
  // Input first: everything else reads this frame's latched state.
  engine.emplaceService<eng::Input>();
  engine.emplaceService<eng::AudioSystem>();
  eng::installUiServices(engine);
  const auto& settings = engine.service<eng::Settings>();
  engine.emplaceService<eng::AdSystem>(
      std::make_unique<eng::LocalAdNetwork>(eng::LocalAdSettings::from(settings)));
}

void installPhysics(eng::Engine& engine) {
  if (!engine.findService<eng::PhysicsWorld>()) engine.emplaceService<eng::PhysicsWorld>(engine);
}

void buildStartupScene(eng::Scene& scene) {
  eng::SceneObject& loader = scene.createObject("Loader");
  loader.addComponent<game::LoadMenu>();
  // What the player looks at for the three seconds before the menu.
  eng::SceneObject& canvas = eng::ui::canvas(scene, "SplashCanvas");
  eng::ui::panel(canvas, "Background", eng::RectLayout::stretch(), {0.18f, 0.44f, 0.71f, 1.f});
  // The band runs across the whole screen, whatever its shape.
  eng::RectLayout band{{0.f, 0.5f}, {1.f, 0.5f}, {0.5f, 0.5f}, {0.f, 30.f}, {0.f, 190.f}};
  eng::ui::panel(canvas, "Band", band, {0.95f, 0.72f, 0.02f, 1.f});
  auto& title = eng::ui::text(canvas, "Title", eng::RectLayout::box({0.5f, 0.5f}, {0, 45}, {600, 120}), "CITY BUS", 96.f);
  title.setColor({0.11f, 0.17f, 0.23f, 1.f});
  auto& tagline = eng::ui::text(canvas, "Tagline", eng::RectLayout::box({0.5f, 0.5f}, {0, -30}, {600, 50}),
                                "Get your passengers there on time", 30.f);
  tagline.setColor({0.11f, 0.17f, 0.23f, 1.f});
  auto& loading = eng::ui::text(canvas, "Loading", eng::RectLayout::box({0.5f, 0.f}, {0, 60}, {600, 40}), "Loading...", 26.f);
  loading.setColor(eng::Color::white());
}

void prepareArt(eng::Engine& engine) { ensureArt(engine); }

LoadResult<std::shared_ptr<const Content>> loadGameData(const std::string& dataOption, eng::Log& log) {
  const DataDirFound found = findDataDir(dataOption);
  if (!found.dir) return LoadResult<std::shared_ptr<const Content>>::failure(found.error);
  if (!found.fallback.empty()) log.warning("Game data: " + found.fallback);
  auto loaded = loadContent(*found.dir, game::boardingWalkLimits());
  if (!loaded) return LoadResult<std::shared_ptr<const Content>>::failure(loaded.error());
  log.info("Game data read from " + found.dir->string());
  return std::make_shared<const Content>(std::move(loaded).value());
}

std::optional<std::string> registerScenes(eng::Engine& engine, const std::filesystem::path& assetsDir) {
  auto loaded = loadContent(assetsDir, game::boardingWalkLimits());
  // The optional carries the error, so an empty result means success. Returning here comes before
  // any registration, which leaves the engine's scenes as they were.
  if (!loaded) return loaded.error();
  engine.log().info("Game data read from " + assetsDir.string());
  registerScenes(engine, std::make_shared<const Content>(std::move(loaded).value()));
  return std::nullopt;
}

void registerScenes(eng::Engine& engine, std::shared_ptr<const Content> data) {
  installPhysics(engine);
  engine.registerScene(kStartupScene, buildStartupScene);
  // The city's geometry is made once and kept for every trip: a slice a frame while the menu
  // shows, after the menu's own models (so the paint colours keep the order one build gives
  // them), and whatever is left when the first trip loads before it is done.
  auto meshes = std::make_shared<WorldMeshCache>();
  engine.registerScene(game::kMainMenuScene, [data, meshes](eng::Scene& scene) {
    buildMainMenuScene(scene, *data);
    // This builder runs at every load of the menu; once the cache is filled, a return to the menu
    // queues no more work.
    if (meshes->filled) return;
    auto maker = std::make_shared<WorldMeshMaker>(scene.engine(), data->world, *meshes);
    // The maker is handed the world and the cache without their shared pointers, so the job
    // captures both to keep them alive while it is queued.
    scene.engine().workAhead().add([data, meshes, maker] { return maker->step(); });
  });
  engine.registerScene(game::kGamePlayScene, [data, meshes](eng::Scene& scene) {
    // This has to precede the build, since a player who leaves the menu early leaves the cache
    // partly filled. When the gameplay scene is loaded without a menu visit, no mesh job was
    // queued and the cache arrives unfilled.
    scene.engine().workAhead().finishAll();
    buildGamePlayScene(scene, *data, meshes.get());
  });
}

}  // namespace content
