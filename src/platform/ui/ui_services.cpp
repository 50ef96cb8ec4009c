/*
 * Installs the render services, then adds each UI service the engine does not yet have, so calling
 * it again keeps the UI services already in place.
 */
#include "platform/ui/ui_services.h"

#include "platform/render/render_services.h"
#include "platform/scene/engine.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_system.h"

namespace eng {

void installUiServices(Engine& engine) {
  installRenderServices(engine);
  if (!engine.findService<UiScreen>()) engine.emplaceService<UiScreen>(engine);
  if (!engine.findService<UiSystem>()) engine.emplaceService<UiSystem>(engine);
  if (!engine.findService<Overlay>()) engine.emplaceService<Overlay>();
}

}  // namespace eng
