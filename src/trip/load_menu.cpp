/*
 * Queues the menu load by name, so the string given to invoke() and the key in callTable() must
 * stay the same.
 */
#include "trip/load_menu.h"

#include "platform/app/application.h"

namespace game {

void LoadMenu::start() {
  service<eng::Application>().setKeepScreenAwake(true);
  invoke("LoadLevel", kDelay);
}

void LoadMenu::LoadLevel() { engine().loadSceneAsync(kMainMenuScene); }

const eng::CallTable& LoadMenu::callTable() const {
  static const auto table = eng::makeCallTable<LoadMenu>({{"LoadLevel", &LoadMenu::LoadLevel}});
  return table;
}

}  // namespace game
