/*
 * Gives the engine each rendering service it lacks. One put in beforehand is kept as it is, and
 * such a RenderAssets gets no built-ins from here.
 */
#include "platform/render/render_services.h"

#include "platform/render/render_assets.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"

namespace eng {

void installRenderServices(Engine& engine) {
  if (!engine.findService<Screen>()) engine.emplaceService<Screen>();
  if (!engine.findService<RenderSettings>()) engine.emplaceService<RenderSettings>();
  if (!engine.findService<RenderAssets>()) engine.emplaceService<RenderAssets>().installDefaults();
}

}  // namespace eng
