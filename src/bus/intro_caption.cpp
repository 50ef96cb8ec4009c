#include "bus/intro_caption.h"

#include "bus/driver.h"
#include "bus/player_controller.h"

namespace game {

void IntroCaption::lateUpdate() {
  const eng::SceneObject* bus = bus_.get(scene());
  const auto* pc = bus ? bus->getComponent<PlayerController>() : nullptr;
  // Only while the driver walks: once seated (the seated figure is set on arrival) the caption
  // would linger over the rest of the cut scene.
  const Driver* walker = pc ? pc->introDriver().get() : nullptr;
  const bool intro = walker && !walker->driver && pc->iSCutScene;
  if (caption && caption->activeSelf() != intro) caption->setActive(intro);
}

}  // namespace game
