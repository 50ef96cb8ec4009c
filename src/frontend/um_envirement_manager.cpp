/*
 * Pushes the chosen look onto shared materials and scene objects every frame. Each branch of
 * update shows its own objects and hides the other look's, and a value other than Forest gets
 * snow.
 */
#include "frontend/um_envirement_manager.h"

#include "platform/render/render_settings.h"

namespace game {

namespace {
void dress(const eng::MaterialPtr& material, const eng::TexturePtr& texture) {
  if (material) material->setMainTexture(texture);
}

void tint(const eng::MaterialPtr& material, float grey) {
  if (material) material->setColor(eng::Color::grey(grey, 1.f));
}
}  // namespace

void um_EnvirementManager::start() {
  // Hidden only until the first update, which shows it again for the snow look.
  eng::setActiveIfAlive(SnowFall, false);
  service<eng::RenderSettings>().skybox = SnowSkyBox;
}

void um_EnvirementManager::update() {
  if (EnvirementName == um_EName::Forest) {
    ForestEnvirement();
    hideSnowEniverment();
  } else {
    SnowEnvirement();
    eng::setActiveIfAlive(ForestEnvirementElements, false);
  }
}

void um_EnvirementManager::onDisable() { debugLog("script was removed"); }

void um_EnvirementManager::SnowEnvirement() {
  eng::setActiveIfAlive(SnowFall, true);
  // Both looks write the same road material, so each sets texture and tint together; leaving one
  // out would keep the other look's value after a switch.
  dress(Road, SnowRoadTexture);
  tint(Road, kSnowRoadGrey);
  dress(RoadSides, SnowTexture);
  eng::setActiveIfAlive(SnowEnvirementEelemets, true);
}

void um_EnvirementManager::ForestEnvirement() {
  dress(Road, ForestRoadTexture);
  tint(Road, kForestRoadGrey);
  dress(RoadSides, ForestSideTexture);
  eng::setActiveIfAlive(ForestEnvirementElements, true);
}

void um_EnvirementManager::hideSnowEniverment() {
  eng::setActiveIfAlive(SnowFall, false);
  eng::setActiveIfAlive(SnowEnvirementEelemets, false);
}

}  // namespace game
