/*
 * Re-applies the whole chosen look on every update: one look dresses the shared road materials and
 * shows its objects, and the other's objects are hidden in the same pass. Unset objects and
 * materials are skipped.
 */
#include "frontend/um_envirement_manager.h"

#include "platform/render/render_settings.h"

namespace game {

namespace {
void show(const eng::Handle<eng::SceneObject>& o, bool visible) {
  if (eng::SceneObject* obj = o.get()) obj->setActive(visible);
}

void dress(const eng::MaterialPtr& material, const eng::TexturePtr& texture) {
  // Only the material is tested; an unset texture is passed on as it is.
  if (material) material->setMainTexture(texture);
}

void tint(const eng::MaterialPtr& material, float grey) {
  if (material) material->setColor(eng::Color::grey(grey, 1.f));
}
}  // namespace

void um_EnvirementManager::start() {
  // Hidden at first; the first update shows it again if the look is snow.
  show(SnowFall, false);
  service<eng::RenderSettings>().skybox = SnowSkyBox;
}

void um_EnvirementManager::update() {
  if (EnvirementName == um_EName::Forest) {
    ForestEnvirement();
    hideSnowEniverment();
  } else {
    // Any value other than Forest lands here.
    SnowEnvirement();
    show(ForestEnvirementElements, false);
  }
}

void um_EnvirementManager::onDisable() { debugLog("script was removed"); }

void um_EnvirementManager::SnowEnvirement() {
  show(SnowFall, true);
  dress(Road, SnowRoadTexture);
  tint(Road, kSnowRoadGrey);
  dress(RoadSides, SnowTexture);
  show(SnowEnvirementEelemets, true);
}

void um_EnvirementManager::ForestEnvirement() {
  dress(Road, ForestRoadTexture);
  tint(Road, kForestRoadGrey);
  dress(RoadSides, ForestSideTexture);
  show(ForestEnvirementElements, true);
}

void um_EnvirementManager::hideSnowEniverment() {
  show(SnowFall, false);
  show(SnowEnvirementEelemets, false);
}

}  // namespace game
