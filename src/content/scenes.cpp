#include "content/scenes.h"

#include "platform/app/application.h"
#include "trip/load_menu.h"

namespace content {

void installServices(eng::Engine& engine) { engine.emplaceService<eng::Application>(engine.log()); }

void buildStartupScene(eng::Scene& scene) {
  eng::SceneObject& loader = scene.createObject("Loader");
  loader.addComponent<game::LoadMenu>();
}

void registerScenes(eng::Engine& engine) {
  engine.registerScene(kStartupScene, buildStartupScene);
  // The menu is assembled by the front end; until then the scene is empty.
  engine.registerScene(game::kMainMenuScene, [](eng::Scene& scene) {
    scene.engine().log().info("MainMenu: the menu scene has no content yet");
  });
}

}  // namespace content
